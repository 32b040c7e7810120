// Writes exported pictures on a worker thread: a drawing is drawn where it
// is exported (drawing needs the document and the thread's GDI), and the
// picture, whole in memory, is then encoded and written while the exporting
// thread goes on with the next. The web export writes its pictures so.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class OVImageFile;

class OVPictureFileQueue {
public:
    OVPictureFileQueue();
    // Waits until every picture handed over is written.
    ~OVPictureFileQueue();
    OVPictureFileQueue(const OVPictureFileQueue&) = delete;
    OVPictureFileQueue& operator=(const OVPictureFileQueue&) = delete;

    // Writes the drawn picture as `path`, of the image file type `type`,
    // compressed and, failing that, not. Waits first while kWaiting
    // pictures are waiting, so that the pictures held in memory stay few.
    void Write(std::unique_ptr<OVImageFile> picture, const std::string& path, int type);
    // Waits until every picture handed over is written; the paths of those
    // that could not be, from the first handed over.
    std::vector<std::string> Finish();

    static constexpr size_t kWaiting = 2;

private:
    struct Job {
        std::unique_ptr<OVImageFile> picture;
        std::string path;
        int type = 0;
    };
    void Work();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    bool writing_ = false;
    bool stopping_ = false;
    std::vector<std::string> failed_;
    std::thread worker_;
};
