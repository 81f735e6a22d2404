// The sprite as usual, then pulled towards the overlay colour by the
// overlay's alpha (0: unchanged). The colour is scaled by the sprite's own
// alpha so that premultiplied edges stay clean.
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

uniform vec4 u_overlayColor;

void main()
{
    vec4 colour = v_fragmentColor * texture2D(KL_Texture0, v_texCoord);
    colour.rgb = mix(colour.rgb, u_overlayColor.rgb * colour.a, u_overlayColor.a);
    gl_FragColor = colour;
}
