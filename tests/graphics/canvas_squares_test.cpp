// The canvas's squares: a kept picture paints what drawing each square with fillRect paints, at
// every view and pixel phase and under a clip, and a changed set of squares is drawn anew.
#include <cstdlib>
#include <vector>

#include "graphics/canvas_fixture.h"

namespace {

// A little shape of overlapping squares, as a shape preview is.
std::vector<SquareOffset> someSquares(float shift)
{
    std::vector<SquareOffset> squares;
    for (int i = 0; i < 40; ++i)
        squares.push_back(
            {static_cast<float>(i % 10) * 1.7f - 8 + shift, static_cast<float>(i / 10) * 0.9f - 2});
    return squares;
}

} // namespace

class CanvasSquaresTest : public CanvasTest
{
  protected:
    std::vector<uint32_t> pixels()
    {
        std::vector<uint32_t> all;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                all.push_back(pixel(x, y));
        return all;
    }

    // Every channel of every pixel within one step of the other drawing's: the picture blends its
    // overlapping squares before it meets the target, which may round the other way.
    void expectAlike(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const char* what)
    {
        int worst = 0;
        for (size_t i = 0; i < a.size(); ++i)
            for (int shift : {0, 8, 16, 24})
                worst = std::max(worst, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                                                 static_cast<int>((b[i] >> shift) & 0xFF)));
        EXPECT_LE(worst, 1) << what;
    }

    // The squares one by one, as a canvas without pictures draws them.
    void squaresOneByOne(float x, float y, const std::vector<SquareOffset>& squares, const Colour& colour)
    {
        canvas.Canvas2D::fillSquares(x, y, squares, 0.6f, colour);
    }
};

TEST_F(CanvasSquaresTest, APictureLooksLikeTheSquaresDrawnOneByOne)
{
    const Colour gold{0.79f, 0.63f, 0.36f, 0.75f};
    const struct
    {
        const char* what;
        float scale, originX, originY, x, y;
        bool clipped;
    } cases[] = {
        {"window", 1, 0, 0, 76, 30, false},
        {"headset panel", 2, 20, 72, 60, 90, false},
        {"between pixels", 1.5f, 0.3f, 0.7f, 50.37f, 20.81f, false},
        {"clipped", 2, 20, 72, 60, 90, true},
    };
    for (const auto& c : cases) {
        // Twice each: the second time the kept picture is painted.
        for (int round = 0; round < 2; ++round) {
            clear();
            flush();
            canvas.setView(c.scale, c.originX, c.originY);
            canvas.fillRect(0, 0, 400, 400, Colour{0.1f, 0.2f, 0.3f, 0.8f});
            if (c.clipped) canvas.pushClip(c.x - 3, c.y - 1, c.x + 20, c.y + 20);
            squaresOneByOne(c.x, c.y, someSquares(0), gold);
            flush();
            const std::vector<uint32_t> expected = pixels();

            clear();
            flush();
            canvas.setView(c.scale, c.originX, c.originY);
            canvas.fillRect(0, 0, 400, 400, Colour{0.1f, 0.2f, 0.3f, 0.8f});
            if (c.clipped) canvas.pushClip(c.x - 3, c.y - 1, c.x + 20, c.y + 20);
            canvas.fillSquares(c.x, c.y, someSquares(0), 0.6f, gold);
            flush();
            expectAlike(pixels(), expected, c.what);
        }
    }
}

TEST_F(CanvasSquaresTest, OtherSquaresOrAnotherColourAreDrawnAnew)
{
    const Colour gold{0.79f, 0.63f, 0.36f, 0.75f};
    canvas.fillSquares(40, 30, someSquares(0), 0.6f, gold);
    clear();
    flush();

    const struct
    {
        const char* what;
        std::vector<SquareOffset> squares;
        Colour colour;
    } cases[] = {
        {"moved squares", someSquares(20), gold},
        {"another colour", someSquares(0), Colour{0.2f, 0.9f, 0.4f, 1}},
    };
    for (const auto& c : cases) {
        clear();
        flush();
        squaresOneByOne(40, 30, c.squares, c.colour);
        flush();
        const std::vector<uint32_t> expected = pixels();
        clear();
        flush();
        canvas.fillSquares(40, 30, c.squares, 0.6f, c.colour);
        flush();
        expectAlike(pixels(), expected, c.what);
    }
}
