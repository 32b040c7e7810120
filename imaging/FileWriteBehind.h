// Writes pieces of a file on a thread of its own, each at its offset and in
// the order given, so that a picture's rows are made while the ones before
// go to the disk. A piece is copied when it is given, or lent until the next
// one is; at most a few megabytes of copies wait at a time, the giver
// waiting for room beyond that.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class FileWriteBehind {
public:
    // Bytes given that may wait to be written before Write waits for room.
    static constexpr size_t kMostWaiting = size_t(16) << 20;

    // `file` stays the caller's and outlives this writer.
    explicit FileWriteBehind(HANDLE file);
    // Writes what waits, unless a write failed, and ends the thread.
    ~FileWriteBehind();
    FileWriteBehind(const FileWriteBehind&) = delete;
    FileWriteBehind& operator=(const FileWriteBehind&) = delete;

    // Gives `size` bytes for `offset` of the file; false once a write failed.
    bool Write(uint64_t offset, const void* data, size_t size);
    // Gives a buffer's bytes for `offset` without copying them; `bytes` is
    // left empty, or a written buffer to fill again.
    bool Give(uint64_t offset, std::vector<uint8_t>& bytes);
    // Gives `size` bytes for `offset` that are lent, not copied: they stay
    // as they are until the next Lend or Finish, which wait until they are
    // written. False once a write failed.
    bool Lend(uint64_t offset, const void* data, size_t size);
    // Waits until everything given is written; false when a write failed.
    bool Finish();
    // Writes nothing more of what waits (the file is to be deleted).
    void Abandon();

private:
    struct Piece {
        uint64_t offset = 0;
        std::vector<uint8_t> bytes;
        // Lent bytes, in place of `bytes`.
        const uint8_t* lent = nullptr;
        size_t lentSize = 0;
    };

    bool Queue(Piece piece, std::vector<uint8_t>* written);
    void Run();

    HANDLE file_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Piece> waiting_;
    std::vector<std::vector<uint8_t>> spare_;
    size_t waitingBytes_ = 0;
    bool writing_ = false;
    bool lending_ = false; // lent bytes wait or are being written
    bool failed_ = false;
    bool stopping_ = false;
    std::thread thread_;
};
