// Mine pieces on medium devices: one light at most.
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

uniform sampler2D u_normalMap;
uniform vec2 u_contentSize;
uniform float u_sOffset;
uniform float u_tOffset;
uniform int u_Rotated;
uniform vec2 u_texExtent;
uniform vec4 u_overlayColor;

// Where in the piece (0..1, x right, y down) this fragment of the sheet lies.
vec2 pieceCoord()
{
    vec2 extent = max(abs(u_texExtent), vec2(0.00001));
    vec2 local = (v_texCoord - vec2(u_sOffset, u_tOffset)) / extent;
    if (u_Rotated == 1)
        local = vec2(local.y, 1.0 - local.x);
    return clamp(local, 0.0, 1.0);
}

// One light: its position above the piece (x right, y down, points) and its
// colour with the intensity in w. Falls off over four cells.
vec3 lightFrom(vec3 normal, vec3 fragment, vec3 position, vec4 info)
{
    vec3 toLight = position - fragment;
    float distance = length(toLight);
    float facing = max(dot(normal, toLight / max(distance, 0.001)), 0.0);
    float falloff = clamp(1.0 - distance / 400.0, 0.0, 1.0);
    return info.rgb * (info.w * facing * falloff);
}

vec4 finish(vec4 colour, vec3 light)
{
    colour.rgb *= vec3(0.45) + 1.2 * light;
    float luma = dot(colour.rgb, vec3(0.299, 0.587, 0.114));
    vec3 tinted = u_overlayColor.rgb * (0.4 * colour.a + 0.6 * luma);
    colour.rgb = mix(colour.rgb, tinted, u_overlayColor.a);
    return colour;
}

uniform vec3 u_lightPosInLocalSpace;
uniform vec4 u_lightInfo;

void main()
{
    vec4 colour = v_fragmentColor * texture2D(KL_Texture0, v_texCoord);
    vec2 local = pieceCoord();
    vec3 normal = normalize(texture2D(u_normalMap, local).rgb * 2.0 - 1.0);
    vec3 fragment = vec3(local * u_contentSize, 0.0);
    gl_FragColor = finish(colour, lightFrom(normal, fragment, u_lightPosInLocalSpace, u_lightInfo));
}
