// Bounded reading of a picture file held in memory. Every read past the end
// reads zeros and clears Good(), so a reader checks once after a run of
// fields instead of before each one.
#pragma once

#include <cstddef>
#include <cstdint>

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size, bool bigEndian = false)
        : data_(data), size_(size), bigEndian_(bigEndian)
    {
    }

    size_t Size() const { return size_; }
    size_t Position() const { return position_; }
    size_t Left() const { return position_ < size_ ? size_ - position_ : 0; }
    bool Good() const { return good_; }
    void SetBigEndian(bool big) { bigEndian_ = big; }

    // Moves to `offset`; past the end clears Good().
    void Seek(uint64_t offset)
    {
        if (offset > size_) {
            good_ = false;
            position_ = size_;
            return;
        }
        position_ = size_t(offset);
    }
    void Skip(uint64_t count) { Seek(uint64_t(position_) + count); }

    uint8_t U8()
    {
        if (position_ >= size_) {
            good_ = false;
            return 0;
        }
        return data_[position_++];
    }
    uint16_t U16()
    {
        const uint16_t a = U8(), b = U8();
        return bigEndian_ ? uint16_t(a << 8 | b) : uint16_t(b << 8 | a);
    }
    uint32_t U32()
    {
        const uint32_t a = U16(), b = U16();
        return bigEndian_ ? (a << 16 | b) : (b << 16 | a);
    }
    int32_t S32() { return int32_t(U32()); }

    // The address of `count` bytes at the position, which moves past them;
    // null (and Good() false) when they are not all there.
    const uint8_t* Take(uint64_t count)
    {
        if (count > Left()) {
            good_ = false;
            position_ = size_;
            return nullptr;
        }
        const uint8_t* at = data_ + position_;
        position_ += size_t(count);
        return at;
    }
    // Whether `count` bytes from `offset` lie inside the data.
    bool Holds(uint64_t offset, uint64_t count) const { return offset <= size_ && count <= size_ - offset; }
    const uint8_t* At(size_t offset) const { return data_ + offset; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
    bool bigEndian_;
    bool good_ = true;
};
