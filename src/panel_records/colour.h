// Colour: the straight (not premultiplied) RGBA value every 2-D drawing call takes.
// Components run from 0 to 1; the panel builds them from 0..255 bytes.
#pragma once

struct Colour
{
    float r = 0; // red, 0..1
    float g = 0; // green, 0..1
    float b = 0; // blue, 0..1
    float a = 0; // opacity, 0..1, not multiplied into the other three
};
