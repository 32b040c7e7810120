/*
 * Passes pictures from the calling thread to a single worker through a bounded queue. One mutex
 * guards the queue, the flags and the failed paths, and one condition variable announces their
 * changes, so each waiter tests its own condition again. Encoding runs with the mutex released.
 */
#include "storage/OVPictureFileQueue.h"

#include "imaging/ImageBufferRows.h"
#include "storage/OVImageFile.h"

// worker_ is declared last, so the mutex, the queue and the flags exist before Work runs.
OVPictureFileQueue::OVPictureFileQueue() : worker_([this] { Work(); }) {}

OVPictureFileQueue::~OVPictureFileQueue()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void OVPictureFileQueue::Write(std::unique_ptr<OVImageFile> picture, const std::string& path, int type)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // The picture being written has left jobs_, so with kWaiting 2 the queue holds at most three:
    // one in work, two waiting.
    changed_.wait(lock, [this] { return jobs_.size() < kWaiting; });
    jobs_.push_back(Job{std::move(picture), path, type});
    lock.unlock();
    changed_.notify_all();
}

std::vector<std::string> OVPictureFileQueue::Finish()
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return jobs_.empty() && !writing_; });
    std::vector<std::string> failed;
    failed.swap(failed_);
    return failed;
}

void OVPictureFileQueue::Work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // Stopping counts only once the queue is empty, so the destructor loses no picture.
        if (jobs_.empty())
            return; // stopping, with nothing left to write
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        writing_ = true;
        lock.unlock();
        changed_.notify_all();
        bool written = false;
        if (job.picture && job.picture->HasImage()) {
            ImageBufferRows rows(job.picture->Image());
            OVImageFile writer;
            written = writer.SaveRows(job.path.c_str(), job.type, true, rows) ||
                      writer.SaveRows(job.path.c_str(), job.type, false, rows);
        }
        job.picture.reset();
        lock.lock();
        writing_ = false;
        if (!written)
            failed_.push_back(job.path);
        changed_.notify_all();
    }
}
