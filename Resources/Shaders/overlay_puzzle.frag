// Puzzle pieces keep their shading under the overlay: the overlay colour is
// lit by the piece's own brightness before it is mixed in.
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

uniform vec4 u_overlayColor;

void main()
{
    vec4 colour = v_fragmentColor * texture2D(KL_Texture0, v_texCoord);
    float light = dot(colour.rgb, vec3(0.299, 0.587, 0.114));
    vec3 tinted = u_overlayColor.rgb * (0.4 * colour.a + 0.6 * light);
    colour.rgb = mix(colour.rgb, tinted, u_overlayColor.a);
    gl_FragColor = colour;
}
