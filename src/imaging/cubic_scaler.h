// The high-quality picture scaler: a separable cubic filter (Keys, a = -0.5) whose support widens
// with the reduction, so large reductions average every source pixel instead of skipping some.
#pragma once

#include "imaging/image.h"

#include <cstdint>
#include <vector>

// Any thread. Straight RGBA in, straight RGBA of exactly width x height out. The filtering runs on
// premultiplied values, so transparent pixels lend no colour to their neighbours. An empty source
// or a size below 1 gives an empty image.
Image scaleCubic(const Image& source, int32_t width, int32_t height);

// The same scale fed one source row at a time, top to bottom, so a decoder that produces rows never
// holds the whole picture: only the rows the column filter still needs are kept. The result equals
// scaleCubic's byte for byte. One object per thread; its buffers are kept for the next picture.
class CubicScaler
{
  public:
    // For each output position along one axis: the first source index and the weights from there on.
    struct Taps
    {
        std::vector<int32_t> first;
        std::vector<int32_t> count;
        std::vector<float> weights; // `width` per output position
        int32_t width = 0;
    };

    // Starts a picture of sourceWidth x sourceHeight scaled into out (width x height); false (out
    // empty) when either size is below 1.
    bool begin(int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height, Image& out);
    // The next source row: sourceWidth straight RGBA pixels.
    void addRow(const uint8_t* row);
    // True once every source row has been added; out is then complete.
    bool finished() const { return nextRow == sourceHeight && sourceHeight > 0; }
    // A whole picture scaled into out through this object's kept buffers; false (out empty) as begin.
    bool scale(const Image& source, int32_t width, int32_t height, Image& out);

  private:
    typedef float Pixel4 __attribute__((vector_size(16)));
    void writeOutputRow(int32_t y);

    Taps across, down;
    std::vector<Pixel4> premultiplied; // one source row
    std::vector<Pixel4> ring;          // the last down.width filtered rows, row r at r % ringRows
    std::vector<Pixel4> sums;          // one output row
    int32_t ringRows = 0;
    int32_t sourceWidth = 0, sourceHeight = 0, width = 0, height = 0;
    int32_t nextRow = 0;    // the source row addRow takes next
    int32_t nextOutput = 0; // the output row written next
    Image* target = nullptr;
};
