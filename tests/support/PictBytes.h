// Builds small Macintosh pictures as big-endian byte arrays for the picture
// tests: a header of version 1 or 2, then opcodes with their operands.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

class PictBytes {
public:
    // The header: size word, frame, and the version opcode. A version 2
    // picture also gets its header opcode 0x0C00 with 24 bytes.
    static PictBytes Version1(int16_t top, int16_t left, int16_t bottom, int16_t right)
    {
        PictBytes p(1);
        p.Word(0).Rect(top, left, bottom, right).Byte(0x11).Byte(0x01);
        return p;
    }
    static PictBytes Version2(int16_t top, int16_t left, int16_t bottom, int16_t right, bool headerOp = true)
    {
        PictBytes p(2);
        p.Word(0).Rect(top, left, bottom, right).Word(0x0011).Word(0x02FF);
        if (headerOp) {
            p.Word(0x0C00);
            for (int i = 0; i < 24; ++i)
                p.Byte(0);
        }
        return p;
    }

    // An opcode: a byte in version 1, an aligned word in version 2.
    PictBytes& Op(uint16_t opcode)
    {
        if (version_ == 1)
            return Byte(uint8_t(opcode));
        if (bytes_.size() & 1)
            Byte(0);
        return Word(opcode);
    }
    PictBytes& End() { return Op(0x00FF); }

    PictBytes& Byte(uint8_t value)
    {
        bytes_.push_back(value);
        return *this;
    }
    PictBytes& Word(uint16_t value) { return Byte(uint8_t(value >> 8)).Byte(uint8_t(value)); }
    PictBytes& Long(uint32_t value) { return Word(uint16_t(value >> 16)).Word(uint16_t(value)); }
    PictBytes& Point(int16_t v, int16_t h) { return Word(uint16_t(v)).Word(uint16_t(h)); }
    PictBytes& Rect(int16_t top, int16_t left, int16_t bottom, int16_t right)
    {
        return Point(top, left).Point(bottom, right);
    }
    PictBytes& Bytes(std::initializer_list<uint8_t> values)
    {
        bytes_.insert(bytes_.end(), values.begin(), values.end());
        return *this;
    }
    PictBytes& Bytes(const std::vector<uint8_t>& values)
    {
        bytes_.insert(bytes_.end(), values.begin(), values.end());
        return *this;
    }
    PictBytes& Pattern(uint8_t value)
    {
        for (int i = 0; i < 8; ++i)
            Byte(value);
        return *this;
    }
    PictBytes& Color(uint16_t red, uint16_t green, uint16_t blue) { return Word(red).Word(green).Word(blue); }

    const std::vector<uint8_t>& Data() const { return bytes_; }
    size_t Size() const { return bytes_.size(); }
    int Version() const { return version_; }

private:
    explicit PictBytes(int version) : version_(version) {}

    int version_;
    std::vector<uint8_t> bytes_;
};
