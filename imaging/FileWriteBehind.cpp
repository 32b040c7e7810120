/*
 * Queues pieces of a file for one thread, which writes them in order at their offsets. Write
 * copies, Give swaps a buffer in and Lend passes a pointer; Run takes the pieces from waiting_ and
 * returns used buffers through spare_. mutex_ guards the shared state, and changed_ wakes both
 * sides. If no thread could be started, thread_ is not joinable and the giving calls write at once
 * on the caller's thread.
 */
#include "imaging/FileWriteBehind.h"

#include <algorithm>
#include <cstring>

namespace {

// Pieces given by Write are at most this large, so that the thread starts on
// one while the next is copied.
constexpr size_t kPieceBytes = size_t(1) << 20;
// Written buffers kept to be filled again, as many as may wait and two
// more, instead of new memory each time.
constexpr size_t kSpareBuffers = FileWriteBehind::kMostWaiting / kPieceBytes + 2;

// Writes `size` bytes at `offset` of a file opened for synchronous writing.
bool WriteAtOffset(HANDLE file, uint64_t offset, const uint8_t* data, size_t size)
{
    while (size > 0) {
        // On a synchronous handle OVERLAPPED carries the offset of the write, split in two halves:
        // 0x100000010 gives Offset 0x10 and OffsetHigh 1.
        OVERLAPPED at = {};
        at.Offset = DWORD(offset);
        at.OffsetHigh = DWORD(offset >> 32);
        DWORD wrote = 0;
        const DWORD part = DWORD(std::min<size_t>(size, size_t(1) << 24));
        if (!::WriteFile(file, data, part, &wrote, &at) || wrote == 0)
            return false;
        data += wrote;
        size -= wrote;
        offset += wrote;
    }
    return true;
}

} // namespace

FileWriteBehind::FileWriteBehind(HANDLE file) : file_(file)
{
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (...) {
        // Without a thread every piece is written when it is given.
    }
}

FileWriteBehind::~FileWriteBehind()
{
    if (!thread_.joinable())
        return;
    {
        // Setting the flag under the lock keeps Run from missing it between testing its condition
        // and going to sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

bool FileWriteBehind::Write(uint64_t offset, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const size_t part = std::min(size, kPieceBytes);
        Piece piece;
        piece.offset = offset;
        {
            // The lock covers only the taking of a spare buffer; the copy below runs without it,
            // so the thread is not held up.
            std::lock_guard<std::mutex> lock(mutex_);
            if (!spare_.empty()) {
                piece.bytes = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        piece.bytes.assign(bytes, bytes + part);
        if (!Queue(std::move(piece), nullptr))
            return false;
        bytes += part;
        size -= part;
        offset += part;
    }
    return true;
}

bool FileWriteBehind::Give(uint64_t offset, std::vector<uint8_t>& bytes)
{
    Piece piece;
    piece.offset = offset;
    piece.bytes.swap(bytes);
    return Queue(std::move(piece), &bytes);
}

bool FileWriteBehind::Lend(uint64_t offset, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!thread_.joinable()) {
        const bool done = !failed_ && WriteAtOffset(file_, offset, bytes, size);
        // A failure sticks, so that later pieces are refused as they would be with a thread.
        failed_ = failed_ || !done;
        return done;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // The bytes lent before are written before these are taken.
    changed_.wait(lock, [&] { return failed_ || !lending_; });
    if (failed_)
        return false;
    Piece piece;
    piece.offset = offset;
    piece.lent = bytes;
    piece.lentSize = size;
    lending_ = true;
    // Lent bytes are not counted in waitingBytes_; the wait above limits them to one piece at a
    // time.
    waiting_.push_back(std::move(piece));
    lock.unlock();
    changed_.notify_all();
    return true;
}

bool FileWriteBehind::Queue(Piece piece, std::vector<uint8_t>* written)
{
    if (!thread_.joinable()) {
        const bool done = !failed_ && WriteAtOffset(file_, piece.offset, piece.bytes.data(), piece.bytes.size());
        failed_ = failed_ || !done;
        if (written) {
            written->swap(piece.bytes);
            written->clear();
        }
        return done;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // A piece larger than the limit still goes, once nothing else waits.
    changed_.wait(lock, [&] {
        return failed_ || waitingBytes_ == 0 || waitingBytes_ + piece.bytes.size() <= kMostWaiting;
    });
    if (failed_)
        return false;
    waitingBytes_ += piece.bytes.size();
    waiting_.push_back(std::move(piece));
    // The giver gets an emptied buffer in exchange when there is one, which saves an allocation.
    if (written && !spare_.empty()) {
        written->swap(spare_.back());
        spare_.pop_back();
    }
    lock.unlock();
    changed_.notify_all();
    return true;
}

bool FileWriteBehind::Finish()
{
    if (!thread_.joinable())
        return !failed_;
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue is not enough: Run takes a piece out before writing it, and writing_ covers
    // that time.
    changed_.wait(lock, [&] { return failed_ || (waiting_.empty() && !writing_); });
    return !failed_;
}

void FileWriteBehind::Abandon()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A write under way still ends; Run discards the pieces behind it.
    failed_ = true;
}

void FileWriteBehind::Run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
        // Stopping ends the loop only once the queue is empty, so pieces still waiting are written
        // first.
        if (waiting_.empty())
            return;
        Piece piece = std::move(waiting_.front());
        waiting_.pop_front();
        writing_ = true;
        // After a failure pieces are still taken out and counted off, but not written, so the
        // queue drains and the thread can end.
        const bool skip = failed_;
        // The disk write runs unlocked, so the giver can queue more meanwhile.
        lock.unlock();
        const bool done = skip || (piece.lent ? WriteAtOffset(file_, piece.offset, piece.lent, piece.lentSize)
                                              : WriteAtOffset(file_, piece.offset, piece.bytes.data(),
                                                              piece.bytes.size()));
        lock.lock();
        writing_ = false;
        failed_ = failed_ || !done;
        lending_ = lending_ && !piece.lent;
        waitingBytes_ -= piece.bytes.size();
        // Keeps at most 18 buffers, and none above a megabyte, so one large piece does not hold
        // its memory for good.
        if (spare_.size() < kSpareBuffers && piece.bytes.capacity() <= kPieceBytes) {
            piece.bytes.clear();
            spare_.push_back(std::move(piece.bytes));
        }
        // Givers waiting for room, a lender and Finish share this one condition, so all are woken
        // to test their own.
        changed_.notify_all();
    }
}
