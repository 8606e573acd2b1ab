#pragma once

namespace tw {

// A line of text never leaves its rectangle: a line wider than it is drawn at a smaller size.
// The sizes tried step down by a fixed ratio from the one asked for, so a label whose text
// changes every frame (a counter, the money) keeps to a few sizes and their glyph atlases.
//
// The next size to try for a line `lineWidth` pixels wide at `pixels` that must fit in
// `rectWidth`: `pixels` itself when it fits (or when there is no width to fit), else the largest
// step of the ladder below it that the width scales to, never below 1.
int FittedFontPixels(int askedPixels, int pixels, int lineWidth, float rectWidth);

}  // namespace tw
