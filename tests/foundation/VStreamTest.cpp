/*
 * Exercises byte streams held in memory: typed reads and writes, byte swapping, short reads,
 * growth, locking, cloning and the free functions around a handle. A stream is initialised, may be
 * given a caller's buffer, and is then opened; from there reads and writes share one position.
 * OpenHandle packs these steps for tests that just need an open stream, and its Bytes shows what
 * is stored without leaving the position changed. Where size, locking or freeing matters, the
 * tests also ask Windows about the block through GlobalSize and GlobalFlags, so the stream's own
 * figures are checked against the system's.
 */
#include <gtest/gtest.h>

#include "foundation/VMemoryHandle.h"

#include <cstring>
#include <vector>

namespace {

// An open memory stream, optionally byte-swapping.
class OpenHandle {
public:
    // Init with size 0 makes no block, so Open allocates the initial 512 bytes. The checks are
    // EXPECT because the ASSERT macros return from the function, which a constructor does not
    // allow.
    explicit OpenHandle(bool swap = false)
    {
        EXPECT_TRUE(stream.Init(0, false));
        stream.SetByteSwap(swap);
        EXPECT_NE(0u, stream.Open(VStream::kReadWrite));
    }
    // The first n bytes of the contents.
    std::vector<uint8_t> Bytes(uint32_t n)
    {
        std::vector<uint8_t> bytes(n);
        // Reading moves the position that writing also uses, so it is saved here and put back
        // below. A test can then look at the bytes and go on writing where it stopped.
        uint32_t keep = stream.GetPosition();
        stream.SetPosition(0);
        // Read copies raw bytes whatever the swap flag says, so the result shows the stored order.
        // It must deliver all n bytes, so n may not exceed the stream's size.
        EXPECT_EQ(n, stream.Read(bytes.data(), n));
        stream.SetPosition(keep);
        return bytes;
    }
    VMemoryHandle stream;
};

} // namespace

TEST(VStream, TypedValuesRoundTripWithSwapOnAndOff)
{
    for (bool swap : {false, true}) {
        OpenHandle h(swap);
        VStream& s = h.stream;
        // 0x0102 has two different bytes, so a component swapped in one direction only would come
        // back as 0x0201. 0xFFFF alone could not show that.
        const VColor color(VColor::kNone, 0xFFFF, 0x0102, 0x8000);
        // The negative values catch a lost sign, and the casts pick the overload for each width.
        s << int8_t(-5) << uint8_t(0xFE) << int16_t(-2) << uint16_t(0xBEEF) << int32_t(-70000)
          << uint32_t(0xDEADBEEF) << long(-3) << static_cast<unsigned long>(0x01020304) << color;
        // The sum is 29 bytes: nothing is stored between the values, neither padding nor a type
        // tag. A long counts as 4 because it is 32 bits wide on Windows.
        EXPECT_EQ(1u + 1 + 2 + 2 + 4 + 4 + 4 + 4 + 7, s.GetPosition());

        s.SetPosition(0);
        int8_t i8 = 0;
        uint8_t u8 = 0;
        int16_t i16 = 0;
        uint16_t u16 = 0;
        int32_t i32 = 0;
        uint32_t u32 = 0;
        long l = 0;
        unsigned long ul = 0;
        VColor back;
        // With no type tags in the stream, the values must be read in the order and widths in
        // which they were written.
        s >> i8 >> u8 >> i16 >> u16 >> i32 >> u32 >> l >> ul >> back;
        EXPECT_EQ(-5, i8) << swap;
        EXPECT_EQ(0xFE, u8) << swap;
        EXPECT_EQ(-2, i16) << swap;
        EXPECT_EQ(0xBEEF, u16) << swap;
        EXPECT_EQ(-70000, i32) << swap;
        EXPECT_EQ(0xDEADBEEFu, u32) << swap;
        EXPECT_EQ(-3, l) << swap;
        EXPECT_EQ(0x01020304ul, ul) << swap;
        EXPECT_EQ(color, back) << swap;
        EXPECT_FALSE(s.ReadCameUpShort());
    }
}

TEST(VStream, ByteOrderOfStoredValues)
{
    struct Case {
        bool swap;
        std::vector<uint8_t> shortBytes;
        std::vector<uint8_t> longBytes;
    } cases[] = {
        {false, {0x34, 0x12}, {0x04, 0x03, 0x02, 0x01}},
        {true, {0x12, 0x34}, {0x01, 0x02, 0x03, 0x04}},
    };
    for (const Case& c : cases) {
        OpenHandle h(c.swap);
        EXPECT_TRUE(h.stream.WriteShort(0x1234));
        EXPECT_TRUE(h.stream.WriteLong(0x01020304)); // bytes 04 03 02 01 in memory
        // Two bytes of the short followed by four of the long; the checks below split them at
        // index 2.
        std::vector<uint8_t> bytes = h.Bytes(6);
        EXPECT_EQ(c.shortBytes, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 2)) << c.swap;
        EXPECT_EQ(c.longBytes, std::vector<uint8_t>(bytes.begin() + 2, bytes.end())) << c.swap;
    }

    // Reading is checked apart from writing, since a round trip would also succeed if neither side
    // swapped. The raw bytes 12 34 give 0x1234 with swapping and would give 0x3412 without it.
    OpenHandle swapped(true);
    const uint8_t stored[] = {0x12, 0x34};
    swapped.stream.Write(stored, 2);
    swapped.stream.SetPosition(0);
    EXPECT_EQ(0x1234, swapped.stream.ReadShort());
}

TEST(VStream, ColourIsSevenBytes)
{
    OpenHandle h;
    h.stream << VColor(0, 0xFFFF, 0, 0x8000);
    EXPECT_EQ(7u, h.stream.GetPosition());
    // One byte for the first component, then three 16-bit values with the low byte first: 0xFFFF
    // is FF FF, 0 is 00 00 and 0x8000 is 00 80.
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80}), h.Bytes(7));
}

TEST(VStream, ShortReadsAnswerZeroAndCanBeAskedFor)
{
    OpenHandle h;
    h.stream.WriteLong(0);   // a stored zero
    h.stream.WriteShort(7);
    // Cuts the 512-byte block down to the six bytes written. Otherwise the reads below would run
    // on into the rest of the block and never meet the end.
    h.stream.SetSize(6);
    h.stream.SetPosition(0);
    EXPECT_EQ(0u, h.stream.ReadLong());
    EXPECT_FALSE(h.stream.ReadCameUpShort()) << "a stored zero is no short read";
    EXPECT_EQ(7, h.stream.ReadShort());
    // The position is now 6 of 6, so this 0 means that nothing was left. The value equals the
    // stored zero above, and the flag alone tells them apart.
    EXPECT_EQ(0u, h.stream.ReadLong());
    EXPECT_TRUE(h.stream.ReadCameUpShort());
    // Cleared so that the next check proves ReadByte raises the flag itself, not that it was left
    // over from ReadLong.
    h.stream.ClearShortRead();
    EXPECT_EQ(0, h.stream.ReadByte());
    EXPECT_TRUE(h.stream.ReadCameUpShort());

    // Half an item left: still no value, and the flag says so.
    h.stream.ClearShortRead();
    // One byte remains and a short needs two.
    h.stream.SetPosition(5);
    EXPECT_EQ(0, h.stream.ReadShort());
    EXPECT_TRUE(h.stream.ReadCameUpShort());

    // Reopening starts afresh.
    h.stream.Close();
    // The flag was still raised when the stream was closed, so the false below is the work of
    // closing and reopening.
    h.stream.Open(VStream::kRead);
    EXPECT_FALSE(h.stream.ReadCameUpShort());
}

TEST(VStream, AReadThatEndsExactlyAtTheEndIsComplete)
{
    // Six bytes: every read below takes what is left to the last byte.
    struct Case {
        const char* name;
        uint32_t position;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        uint32_t (*read)(VStream&);
        uint32_t value;
    } const cases[] = {
        {"bytes", 2, [](VStream& s) { uint8_t four[4] = {}; return s.Read(four, 4) == 4 ? uint32_t(four[3]) : 0u; }, 6},
        {"a long", 2, [](VStream& s) { return s.ReadLong(); }, 0x06050403},
        {"a short", 4, [](VStream& s) { return uint32_t(s.ReadShort()); }, 0x0605},
        {"a byte", 5, [](VStream& s) { return uint32_t(s.ReadByte()); }, 6},
        {"nothing", 6, [](VStream& s) { uint8_t none = 0; return s.Read(&none, 0); }, 0},
    };
    for (const Case& c : cases) {
        OpenHandle h;
        const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
        h.stream.Write(bytes, 6);
        // Makes byte 6 the true end; in a 512-byte block none of these reads would touch the end.
        ASSERT_TRUE(h.stream.SetSize(6));
        h.stream.SetPosition(c.position);
        EXPECT_EQ(c.value, c.read(h.stream)) << c.name;
        // Start plus length is 6 in each case: 2+4, 2+4, 4+2, 5+1 and 6+0. The last one asks for
        // nothing at the very end, which must not count as a short read.
        EXPECT_EQ(6u, h.stream.GetPosition()) << c.name;
        EXPECT_FALSE(h.stream.ReadCameUpShort()) << c.name;
    }
}

TEST(VStream, BaseStreamHandlesOnlyModesSwapAndItemCounts)
{
    VStream base;
    ASSERT_TRUE(base.Init(true));
    EXPECT_TRUE(base.GetByteSwap());
    EXPECT_FALSE(base.IsOpenFor(VStream::kReadWrite));
    EXPECT_EQ(1u, base.Open(VStream::kRead));
    EXPECT_TRUE(base.IsOpenFor(VStream::kRead));
    EXPECT_FALSE(base.IsOpenFor(VStream::kWrite));
    EXPECT_TRUE(base.GetByteSwap()) << "opening keeps the swap bit";
    EXPECT_TRUE(base.Exists(VStream::kRead));
    uint8_t buffer[4] = {};
    // The base class has no storage behind it, so transfers answer 0 bytes even though the stream
    // is open.
    EXPECT_EQ(0u, base.Read(buffer, 4));
    EXPECT_EQ(0u, base.Write(buffer, 4));
    EXPECT_EQ(0u, base.GetSize());
    EXPECT_EQ(0u, base.DoOperation(VStreamOp(99), nullptr, 0));
    EXPECT_TRUE(base.Close());
    EXPECT_FALSE(base.IsOpenFor(VStream::kReadWrite));
}

TEST(VStream, ItemCodesScaleByteCountsAndStringsKeepTheirTerminator)
{
    OpenHandle h;
    uint8_t data[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    struct Case {
        VStreamOp op;
        uint32_t items;
        uint32_t bytes;
    } cases[] = {
        {VStreamOp::Write16, 3, 6},
        {VStreamOp::Write32, 2, 8},
        {VStreamOp::Write32Alt, 1, 4},
        {VStreamOp::Write64, 2, 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bytes, h.stream.DoOperation(c.op, data, c.items)) << int(c.op);
    // 0x40000001 items of 4 bytes make 0x100000004, which wraps to 4 in 32 bits. Without the
    // refusal the call would appear to write a single item.
    EXPECT_EQ(0u, h.stream.DoOperation(VStreamOp::Write32, data, 0x40000001)) << "count overflow is refused";
    char text[] = "abc";
    // The item count of 0 is not used for a string: its length is measured, giving 3 characters
    // plus the terminator.
    EXPECT_EQ(4u, h.stream.DoOperation(VStreamOp::WriteString, text, 0));
    EXPECT_EQ(0u, h.stream.DoOperation(VStreamOp::WriteString, nullptr, 0));
    // The four writes above stored 6 + 8 + 4 + 16 = 34 bytes and the refused one added none, so
    // the string starts here.
    h.stream.SetPosition(34);
    // Filled with x so that the terminator seen by the string comparison must have come from the
    // stream.
    char back[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(4u, h.stream.Read(back, 4));
    EXPECT_STREQ("abc", back);

    h.stream.SetPosition(0);
    uint32_t longs[2] = {};
    // The first long is 01 02 03 04. The second straddles two writes: 05 06 from the end of the
    // 16-bit items and 01 02 from the start of the 32-bit ones.
    EXPECT_EQ(8u, h.stream.DoOperation(VStreamOp::Read32, longs, 2));
    EXPECT_EQ(0x04030201u, longs[0]);
    EXPECT_EQ(0x02010605u, longs[1]) << "items are copied unswapped";
}

TEST(VMemoryHandle, OpenWithoutBlockMakesHalfKilobyteAndWritesGrow)
{
    struct Case {
        uint32_t written;
        uint32_t grownTo;
    } cases[] = {{600, 1535}, {2000, 3583}, {512, 512}};
    // A write that fits exactly leaves the block at 512. Otherwise the block grows by more than
    // the write needs: 600 bytes add 1023 and 2000 bytes add 3071, while the position advances by
    // the bytes written.
    for (const Case& c : cases) {
        VMemoryHandle stream;
        ASSERT_TRUE(stream.Init(0, false));
        EXPECT_FALSE(stream.Exists(VStream::kRead));
        ASSERT_NE(0u, stream.Open(VStream::kWrite));
        EXPECT_EQ(512u, stream.GetSize());
        std::vector<uint8_t> data(c.written, 0x5A);
        EXPECT_EQ(c.written, stream.Write(data.data(), c.written));
        EXPECT_EQ(c.grownTo, stream.GetSize()) << c.written;
        EXPECT_EQ(c.written, stream.GetPosition());
        // The system block must have the size the stream reports, not just a size large enough.
        EXPECT_EQ(SIZE_T(c.grownTo), GlobalSize(stream.SystemHandle()));
    }
}

TEST(VMemoryHandle, SeekAndReadStayInsideTheContents)
{
    VMemoryHandle stream;
    ASSERT_TRUE(stream.Init(100, true));
    ASSERT_NE(0u, stream.Open(VStream::kReadWrite));
    EXPECT_EQ(0u, stream.SetPosition(100)) << "the length itself is a valid position";
    EXPECT_EQ(100u, stream.GetPosition());
    // Both seeks answer 0, so the return value does not tell success from failure; the position
    // afterwards does.
    EXPECT_EQ(0u, stream.SetPosition(101));
    EXPECT_EQ(100u, stream.GetPosition()) << "a failed seek keeps the position";

    stream.SetPosition(90);
    // Filled with 0xFF so that zeros in the first ten bytes must come from the block, and byte 10
    // shows that the read stopped after 100 - 90 = 10 bytes.
    std::vector<uint8_t> into(100, 0xFF);
    EXPECT_EQ(10u, stream.Read(into.data(), 100));
    EXPECT_EQ(0, into[9]) << "zero-filled at allocation";
    EXPECT_EQ(0xFF, into[10]);
    EXPECT_EQ(0u, stream.Read(into.data(), 1)) << "nothing at the end";
}

TEST(VMemoryHandle, SizesOutsideTheRangeAreRefused)
{
    struct Case {
        uint32_t size;
        bool ok;
    } cases[] = {{0, false}, {1, true}, {0xFFFFFF, true}, {0x1000000, false}};
    // The valid sizes run from 1 to 0xFFFFFF; the table takes both ends and the first value beyond
    // each.
    for (const Case& c : cases) {
        VMemoryHandle stream;
        stream.Init(0, false);
        EXPECT_EQ(c.ok, stream.Allocate(c.size, false)) << c.size;
        EXPECT_EQ(c.ok ? c.size : 0u, stream.GetSize());
        if (c.ok) {
            EXPECT_FALSE(stream.Resize(0x1000000, false));
            EXPECT_EQ(c.size, stream.GetSize()) << "a refused resize keeps the block";
        }
    }
}

TEST(VMemoryHandle, WriteThatCannotGrowWritesNothing)
{
    VMemoryHandle stream;
    ASSERT_TRUE(stream.Init(VMemoryHandle::kMaxSize, false));
    ASSERT_NE(0u, stream.Open(VStream::kWrite));
    // One byte of room is left at the largest size. Two bytes would need growth, so neither is
    // written and the position stays; a single byte fits without growing.
    stream.SetPosition(VMemoryHandle::kMaxSize - 1);
    const uint8_t two[2] = {1, 2};
    EXPECT_EQ(0u, stream.Write(two, 2));
    EXPECT_EQ(VMemoryHandle::kMaxSize - 1, stream.GetPosition());
    EXPECT_EQ(1u, stream.Write(two, 1));
}

TEST(VMemoryHandle, ARefusedGrowthLeavesTheBlockUnlockedAfterClose)
{
    VMemoryHandle stream;
    ASSERT_TRUE(stream.Init(VMemoryHandle::kMaxSize, false));
    ASSERT_NE(0u, stream.Open(VStream::kWrite));
    stream.SetPosition(VMemoryHandle::kMaxSize);
    const uint8_t one = 1;
    EXPECT_EQ(0u, stream.Write(&one, 1)) << "the block cannot grow past its largest size";
    EXPECT_EQ(1u, stream.LockCount()) << "the open stream holds one lock, no more";
    stream.Close();
    EXPECT_EQ(0u, stream.LockCount());
    EXPECT_EQ(nullptr, stream.LockedAddress());
    // GlobalFlags keeps the system's lock count in the bits of GMEM_LOCKCOUNT. Checking it as well
    // as LockCount catches a lock that the stream has forgotten but Windows still holds.
    EXPECT_EQ(0u, GlobalFlags(stream.SystemHandle()) & GMEM_LOCKCOUNT);

    // A refused resize drops the lock as a granted one does.
    ASSERT_NE(0u, stream.Open(VStream::kReadWrite));
    // Size 0 is below the valid range, so this resize is refused while the stream is open and
    // locked.
    EXPECT_FALSE(stream.Resize(0, false));
    EXPECT_EQ(0u, stream.LockCount());
    EXPECT_EQ(0u, GlobalFlags(stream.SystemHandle()) & GMEM_LOCKCOUNT);
    EXPECT_TRUE(stream.WriteByte(7)) << "the write path locks it again";
    stream.Close();
    EXPECT_EQ(0u, GlobalFlags(stream.SystemHandle()) & GMEM_LOCKCOUNT);
}

TEST(VMemoryHandle, SwapFlagSurvivesCloseAndOpen)
{
    VMemoryHandle stream;
    stream.Init(16, false);
    stream.SetByteSwap(true);
    stream.Open(VStream::kReadWrite);
    EXPECT_FALSE(stream.Close()) << "closing a memory stream answers false";
    EXPECT_FALSE(stream.IsOpenFor(VStream::kReadWrite));
    stream.Open(VStream::kRead);
    EXPECT_TRUE(stream.GetByteSwap());
}

TEST(VMemoryHandle, ResizingAnOpenStreamKeepsItUsable)
{
    OpenHandle h;
    h.stream.WriteLong(0x11223344);
    // Growing may move the block, so an address obtained before the resize must not be used after
    // it. The next write takes a new lock.
    EXPECT_TRUE(h.stream.SetSize(8000));
    EXPECT_EQ(0u, h.stream.LockCount()) << "a resize drops the lock";
    EXPECT_TRUE(h.stream.WriteLong(0x55667788));
    h.stream.SetPosition(0);
    EXPECT_EQ(0x11223344u, h.stream.ReadLong());
    // The position is 4 after the first long, so two bytes remain: 88 77, the low half of
    // 0x55667788, read as 0x7788.
    EXPECT_TRUE(h.stream.SetSize(6));
    EXPECT_EQ(4u, h.stream.GetPosition()) << "a shrink that keeps the position leaves it";
    EXPECT_EQ(0x7788, h.stream.ReadShort());
    EXPECT_TRUE(h.stream.SetSize(5));
    EXPECT_EQ(5u, h.stream.GetPosition()) << "a shrink below the position pulls it back to the end";
}

TEST(VMemoryHandle, LocksNestAndTheLastUnlockReleasesTheBlock)
{
    VMemoryHandle stream;
    stream.Init(32, false);
    void* first = stream.Lock();
    ASSERT_NE(nullptr, first);
    // A nested lock returns the same address and just raises the count, so each Lock needs its own
    // Unlock.
    EXPECT_EQ(first, stream.Lock());
    EXPECT_EQ(2u, stream.LockCount());
    stream.Unlock();
    EXPECT_EQ(first, stream.LockedAddress());
    stream.Unlock();
    EXPECT_EQ(nullptr, stream.LockedAddress());
    EXPECT_EQ(0u, GlobalFlags(stream.SystemHandle()) & GMEM_LOCKCOUNT);
    // One Unlock too many is harmless to the count: it stays at 0 and does not wrap round.
    stream.Unlock();
    EXPECT_EQ(0u, stream.LockCount());
}

TEST(VMemoryHandle, CloneCopiesIntoAnIndependentStream)
{
    OpenHandle h(true);
    h.stream.WriteLong(0xCAFEF00D);
    VMemoryObject* copy = h.stream.Clone();
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(copy->IsA(VMemoryHandle::ClassName()));
    EXPECT_EQ(h.stream.GetSize(), copy->GetSize());
    EXPECT_FALSE(copy->GetByteSwap()) << "a new stream starts without swap";
    ASSERT_NE(0u, copy->Open(VStream::kReadWrite));
    // The copy holds the bytes in swapped order, CA FE F0 0D. With the flag left off, ReadLong
    // would give 0x0DF0FECA.
    copy->SetByteSwap(true);
    EXPECT_EQ(0xCAFEF00Du, copy->ReadLong());
    copy->SetPosition(0);
    // Overwrites the copy's first long; the original, read again below, shows that the two do not
    // share a block.
    copy->WriteLong(1);
    h.stream.SetPosition(0);
    EXPECT_EQ(0xCAFEF00Du, h.stream.ReadLong());
    copy->Release();

    VMemoryHandle empty;
    empty.Init(0, false);
    // A stream without a block can be cloned too, and the result is an object of size 0, not null.
    // The caller owns it.
    VMemoryObject* emptyCopy = empty.Clone();
    ASSERT_NE(nullptr, emptyCopy);
    EXPECT_EQ(0u, emptyCopy->GetSize());
    delete emptyCopy;
}

TEST(VMemoryHandle, DestructionAndReleaseFreeTheSystemBlock)
{
    // Kept outside the scope because the stream is gone when the handle is looked at. GlobalSize
    // answers 0 for a handle that is no longer valid.
    HGLOBAL onStackBlock = nullptr;
    {
        VMemoryHandle stream;
        stream.Init(64, false);
        stream.Open(VStream::kReadWrite);
        onStackBlock = stream.SystemHandle();
        ASSERT_NE(0u, GlobalSize(onStackBlock));
    }
    EXPECT_EQ(0u, GlobalSize(onStackBlock));

    VMemoryHandle* onHeap = NewMemoryHandle(64);
    ASSERT_NE(nullptr, onHeap);
    HGLOBAL heapBlock = onHeap->SystemHandle();
    DisposeMemoryHandle(onHeap);
    EXPECT_EQ(0u, GlobalSize(heapBlock));
}

TEST(VMemoryHandle, HelpersIgnoreNull)
{
    EXPECT_EQ(nullptr, LockMemoryHandle(nullptr));
    EXPECT_EQ(0u, GetMemoryHandleSize(nullptr));
    EXPECT_FALSE(SetMemoryHandleSize(nullptr, 10));
    UnlockMemoryHandle(nullptr);
    DisposeMemoryHandle(nullptr);
    // One above the largest size: creation answers null instead of a handle without a block.
    EXPECT_EQ(nullptr, NewMemoryHandle(0x1000000));

    // Size 0 is accepted here and gives a handle without a block; setting a size later allocates
    // one.
    VMemoryHandle* handle = NewMemoryHandle(0);
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(0u, GetMemoryHandleSize(handle));
    EXPECT_TRUE(SetMemoryHandleSize(handle, 40));
    EXPECT_EQ(40u, GetMemoryHandleSize(handle));
    EXPECT_NE(nullptr, LockMemoryHandle(handle));
    UnlockMemoryHandle(handle);
    DisposeMemoryHandle(handle);
}

TEST(MemoryStreams, OpenForReadingOnlyRefusesWrites)
{
    char text[] = "abcdef";
    VMemoryObject overBuffer;
    ASSERT_TRUE(overBuffer.Init(0, false));
    // Six bytes leave the terminator outside the stream, so the string comparison at the end stays
    // valid.
    overBuffer.AttachBuffer(text, 6);
    VMemoryHandle handle;
    ASSERT_TRUE(handle.Init(6, true));
    // The casts give both elements one type, which the braced list needs. The same steps then run
    // on a caller's buffer and on a system block.
    for (VMemoryObject* stream : {static_cast<VMemoryObject*>(&overBuffer), static_cast<VMemoryObject*>(&handle)}) {
        SCOPED_TRACE(stream->RegisteredClassName());
        ASSERT_NE(0u, stream->Open(VStream::kRead));
        stream->SetPosition(2);
        // Six bytes from position 2 would end at 8, beyond the size of 6, so a write that was let
        // through would also have to grow the stream.
        EXPECT_EQ(0u, stream->Write("XYZWVU", 6));
        EXPECT_FALSE(stream->WriteLong(0x01020304));
        EXPECT_EQ(2u, stream->GetPosition());
        EXPECT_EQ(6u, stream->GetSize()) << "nothing grows either";
        stream->Close();

        ASSERT_NE(0u, stream->Open(VStream::kWrite));
        stream->SetPosition(2);
        EXPECT_EQ(2u, stream->Write("XY", 2)) << "open for writing it takes them";
        stream->Close();
    }
    EXPECT_STREQ("abXYef", text);
}

TEST(VMemoryObject, StreamsOverACallersBuffer)
{
    char text[] = "line one\nline two";
    VMemoryObject stream;
    ASSERT_TRUE(stream.Init(0, false));
    stream.SetByteSwap(true);
    // The 17 characters without the terminator. This length is also the most the stream can later
    // grow to.
    stream.AttachBuffer(text, sizeof(text) - 1);
    EXPECT_TRUE(stream.GetByteSwap()) << "attaching keeps the swap flag";
    EXPECT_FALSE(stream.IsOpenFor(VStream::kReadWrite));
    ASSERT_NE(0u, stream.Open(VStream::kReadWrite));
    EXPECT_EQ(sizeof(text) - 1, stream.GetSize());
    char word[5] = {};
    EXPECT_EQ(4u, stream.Read(word, 4));
    EXPECT_STREQ("line", word);
    // Reading four bytes left the position at 4, so the write replaces the space after the first
    // word in the caller's own array.
    EXPECT_EQ(1u, stream.Write("L", 1));
    EXPECT_EQ('L', text[4]);

    // Shrinking lowers the size, not the room: the write from position 4 below grows the stream to
    // 6 again.
    EXPECT_TRUE(stream.Resize(4, false));
    EXPECT_FALSE(stream.Resize(sizeof(text), false)) << "never larger than the buffer";
    stream.Open(VStream::kReadWrite);
    stream.SetPosition(4);
    EXPECT_EQ(2u, stream.Write("xy", 2)) << "grows back within the buffer";
    EXPECT_EQ('x', text[4]);
    EXPECT_EQ(6u, stream.GetSize());
    stream.SetSize(sizeof(text) - 1);
    // Two of the 17 bytes remain, so three do not fit. The write is refused whole and the w at
    // index 15 stays.
    stream.SetPosition(15);
    EXPECT_EQ(0u, stream.Write("abc", 3)) << "never beyond the buffer";
    EXPECT_EQ('w', text[15]);

    // Free lets go of the buffer: the stream then has no contents and size 0, while the array
    // keeps its text.
    stream.Free();
    EXPECT_FALSE(stream.Exists(VStream::kRead));
    EXPECT_EQ(0u, stream.GetSize());
    EXPECT_EQ('l', text[0]) << "the caller's buffer is left alone";
}
