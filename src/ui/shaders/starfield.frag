#version 440
// Drifting stars: positions and twinkle are functions of the clock only.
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

float rnd(float star, float draw) { return fract(sin((40503.0 * star + 7.0) * 0.0137 + draw * 78.233) * 43758.5453); }

void main()
{
    vec2 p = qt_TexCoord0 * vec2(boxWidth, boxHeight);
    vec4 col = vec4(0.0);
    for (int j = 0; j < 90; ++j) {
        float fj = float(j);
        float x0 = rnd(fj, 1.0);
        float y0 = rnd(fj, 2.0);
        float size = rnd(fj, 3.0);
        float speed = rnd(fj, 4.0);
        float drift = rnd(fj, 5.0);
        bool amber = floor(rnd(fj, 6.0) * 7.0) == 0.0;
        float x = x0 * boxWidth + 3.0 * sin((drift + 0.3) * time + fj);
        float y = mod(y0 + (0.006 + 0.012 * speed) * time, 1.0) * boxHeight;
        float r = 0.6 + 1.8 * size;
        float d = length(p - vec2(x, y));
        if (d > r + 1.0)
            continue;
        float op = (0.35 + 0.65 * (0.5 + 0.5 * sin(1.3 * fj + 1.6 * time))) * 0.5;
        if (dark < 0.5)
            op *= 0.5;
        float a = clamp(op, 0.0, 1.0) * clamp(r - d + 0.5, 0.0, 1.0);
        vec3 c = amber ? vec3(0.961, 0.651, 0.137) : vec3(0.482, 0.420, 1.0);
        col = vec4(c * a, a) + col * (1.0 - a);
    }
    fragColor = col * qt_Opacity;
}
