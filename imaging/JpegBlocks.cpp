/*
 * Transforms 8 x 8 blocks between samples and frequencies by running a one-dimensional 8-point
 * transform along one direction and then along the other. Both directions use one table of cosines
 * that already holds the scale factors, so the inverse undoes the forward transform up to
 * rounding.
 */
#include "imaging/JpegBlocks.h"

#include <cmath>

namespace {

// c[u][x] = C(u) / 2 x cos((2x + 1) u pi / 16), C(0) = 1 / sqrt 2.
struct CosineTable {
    float c[8][8];
    CosineTable()
    {
        const double pi = 3.14159265358979323846;
        for (int u = 0; u < 8; ++u)
            for (int x = 0; x < 8; ++x)
                c[u][x] = float((u == 0 ? std::sqrt(0.5) : 1.0) / 2.0 * std::cos((2 * x + 1) * u * pi / 16.0));
    }
};

const CosineTable& Table()
{
    // Built at the first call and shared by later ones; C++ makes the construction of a local
    // static happen once even when threads arrive together.
    static const CosineTable table;
    return table;
}

// One 8-point transform from `in` (step `inStep`) to `out` (step `outStep`).
inline void Forward8(const float* in, int inStep, float* out, int outStep, const CosineTable& t)
{
    float s[4], d[4];
    for (int x = 0; x < 4; ++x) {
        // Mirrored samples share their cosines: for even `u` the factor at `x` equals that at 7 -
        // x, for odd `u` it is the negative. Sums therefore serve the even outputs and differences
        // the odd ones, with four products each instead of eight.
        s[x] = in[x * inStep] + in[(7 - x) * inStep];
        d[x] = in[x * inStep] - in[(7 - x) * inStep];
    }
    for (int u = 0; u < 8; u += 2)
        out[u * outStep] = t.c[u][0] * s[0] + t.c[u][1] * s[1] + t.c[u][2] * s[2] + t.c[u][3] * s[3];
    for (int u = 1; u < 8; u += 2)
        out[u * outStep] = t.c[u][0] * d[0] + t.c[u][1] * d[1] + t.c[u][2] * d[2] + t.c[u][3] * d[3];
}

inline void Inverse8(const float* in, int inStep, float* out, int outStep, const CosineTable& t)
{
    for (int x = 0; x < 4; ++x) {
        // The same symmetry backwards: the even and odd parts are worked out once and give two
        // outputs, their sum at `x` and their difference at 7 - x.
        const float even = t.c[0][x] * in[0] + t.c[2][x] * in[2 * inStep] + t.c[4][x] * in[4 * inStep] +
                           t.c[6][x] * in[6 * inStep];
        const float odd = t.c[1][x] * in[inStep] + t.c[3][x] * in[3 * inStep] + t.c[5][x] * in[5 * inStep] +
                          t.c[7][x] * in[7 * inStep];
        out[x * outStep] = even + odd;
        out[(7 - x) * outStep] = even - odd;
    }
}

} // namespace

namespace JpegBlocks {

const uint8_t kZigzag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

void Forward(float block[64])
{
    const CosineTable& t = Table();
    // The first pass needs its own array, since an output written into `block` would overwrite
    // inputs still to be read.
    float rows[64];
    for (int y = 0; y < 8; ++y)
        Forward8(block + y * 8, 1, rows + y * 8, 1, t);
    for (int x = 0; x < 8; ++x)
        Forward8(rows + x, 8, block + x, 8, t);
}

void Inverse(const float coefficients[64], uint8_t* out, int stride)
{
    const CosineTable& t = Table();
    // Blocks with nothing but the first coefficient are common in smooth areas and skip both
    // passes. Each pass would scale that coefficient by 1 / sqrt 8, hence the division by 8: a
    // value of 80 gives 10 + 128 = 138 everywhere.
    bool flat = true;
    for (int i = 1; i < 64 && flat; ++i)
        flat = coefficients[i] == 0.0f;
    if (flat) {
        // Only the mean: every sample is the same.
        const float value = coefficients[0] / 8.0f + 128.0f;
        const int v = value < 0 ? 0 : value > 255 ? 255 : int(value + 0.5f);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                out[y * stride + x] = uint8_t(v);
        return;
    }
    float columns[64], samples[64];
    for (int x = 0; x < 8; ++x)
        Inverse8(coefficients + x, 8, columns + x, 8, t);
    for (int y = 0; y < 8; ++y)
        Inverse8(columns + y * 8, 1, samples + y * 8, 1, t);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Quantising can push samples outside 0-255, so they are clamped before the cast to a
            // byte, which would otherwise wrap.
            const float value = samples[y * 8 + x] + 128.0f;
            out[y * stride + x] = uint8_t(value <= 0 ? 0 : value >= 255 ? 255 : int(value + 0.5f));
        }
}

} // namespace JpegBlocks
