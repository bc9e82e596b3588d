#version 440
// Rain of code glyphs: every pixel works out which glyph cells of its column
// cover it, from the clock alone, and samples the glyph atlas.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float time;
    float boxWidth;
    float boxHeight;
    float dark;
};
layout(binding = 1) uniform sampler2D atlas;

float rnd(float col, float draw) { return fract(sin(col * 12.9898 + draw * 78.233) * 43758.5453); }

void main()
{
    vec2 p = qt_TexCoord0 * vec2(boxWidth, boxHeight);
    float j = floor(p.x / 22.0);
    float speed = 34.0 + 74.0 * rnd(j, 1.0);
    float phase = rnd(j, 2.0);
    float g0 = floor(rnd(j, 3.0) * 63.0);
    bool amber = floor(rnd(j, 4.0) * 11.0) == 0.0;
    float flicker = 2.2 + 2.0 * rnd(j, 5.0);

    float L = boxHeight + 264.0;
    float y0 = mod(phase * L + speed * time, L) - 264.0;
    float s = floor(flicker * time);
    float cx = 22.0 * j + 11.0;
    vec4 col = vec4(0.0);
    for (int k = 11; k >= 0; --k) {
        float fk = float(k);
        float y = y0 - 22.0 * fk;
        if (y < -22.0 || y > boxHeight + 22.0)
            continue;
        vec2 local = p - vec2(cx, y) + vec2(15.0);
        if (local.x < 0.0 || local.y < 0.0 || local.x >= 30.0 || local.y >= 30.0)
            continue;
        float gi = mod(g0 + 7.0 * fk + (k == 0 ? s : floor(s / 2.0)), 63.0);
        vec2 uv = vec2((gi + local.x / 30.0) / 63.0, local.y / 30.0);
        float a = texture(atlas, uv).a;
        float op = k == 0 ? 0.92 : 0.55 * pow(1.0 - fk / 12.0, 2.0);
        if (dark < 0.5)
            op *= 0.55;
        vec3 c = dark > 0.5 ? (k == 0 ? vec3(0.808, 0.776, 1.0) : vec3(0.482, 0.420, 1.0))
                            : vec3(0.431, 0.349, 0.941);
        if (k == 0 && amber)
            c = vec3(0.961, 0.651, 0.137);
        float aa = clamp(op, 0.0, 1.0) * a;
        col = vec4(c * aa, aa) + col * (1.0 - aa);
    }
    fragColor = col * qt_Opacity;
}
