// Encapsulated PostScript of a picture: a bounding box of one point a pixel
// and the pixels as hexadecimal RGB samples of one colour image operator.
#pragma once

class ImageRowSource;

namespace EpsWriter {

int Write(const char* path, ImageRowSource& source);

} // namespace EpsWriter
