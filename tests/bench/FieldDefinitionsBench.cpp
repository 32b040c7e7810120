// Times opening the field definitions of a document with many fields:
// reading a stream of definitions stored in descending id order (the worst
// order for a sorted list), and making as many fields one by one.
// Prints one line per figure: name, value, unit.
#include "foundation/VMemoryHandle.h"
#include "foundation/VMemoryObject.h"
#include "model/VDBAccess.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kDefinitions = 14000;
constexpr size_t kStoredDefinition = OVFieldDef::kStoredSize + 4; // with an empty dependants list

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The stream of a fresh database: the count and the 13 built-in fields.
std::vector<uint8_t> FreshStream()
{
    VDBAccess db;
    VMemoryHandle stream;
    if (!db.Init() || !db.CreateBuiltInFields() || !stream.Init(0, false) || stream.Open(VStream::kReadWrite) == 0 ||
        !db.WriteDefinitions(stream))
        return {};
    uint32_t written = stream.GetPosition();
    const uint8_t* bytes = static_cast<const uint8_t*>(stream.Lock());
    std::vector<uint8_t> copy(bytes, bytes + written);
    stream.Unlock();
    return copy;
}

// `count` definitions from the highest id down to 1; the user fields are
// copies of the first built-in one under their own ids.
std::vector<uint8_t> Descending(const std::vector<uint8_t>& fresh, uint32_t count)
{
    std::vector<uint8_t> bytes(4 + size_t(count) * kStoredDefinition);
    std::memcpy(&bytes[0], &count, 4);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = count - i;
        size_t from = 4 + size_t(id <= kDataKeyCount ? id - 1 : 0) * kStoredDefinition;
        std::memcpy(&bytes[4 + size_t(i) * kStoredDefinition], &fresh[from], kStoredDefinition);
        std::memcpy(&bytes[4 + size_t(i) * kStoredDefinition], &id, 4);
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    const uint32_t count = argc > 1 ? uint32_t(std::atoi(argv[1])) : kDefinitions;
    std::vector<uint8_t> fresh = FreshStream();
    if (fresh.empty() || count < kDataKeyCount || count > VDBAccess::kMaxFields) {
        std::printf("the definitions could not be made\n");
        return 1;
    }
    std::vector<uint8_t> bytes = Descending(fresh, count);

    VDBAccess read;
    VMemoryObject stream;
    read.Init();
    stream.Init(0, false);
    stream.AttachBuffer(bytes.data(), uint32_t(bytes.size()));
    stream.Open(VStream::kRead);
    auto start = std::chrono::steady_clock::now();
    bool loaded = read.ReadDefinitions(stream);
    double loading = MillisecondsSince(start);
    if (!loaded || read.GetFieldCount() != count) {
        std::printf("the definitions could not be read\n");
        return 1;
    }
    std::printf("load_descending_definitions_%u %.2f ms\n", count, loading);

    VDBAccess made;
    made.Init();
    made.CreateBuiltInFields();
    start = std::chrono::steady_clock::now();
    while (made.GetFieldCount() < count && made.NewField() != 0) {
    }
    std::printf("make_fields_one_by_one_%u %.2f ms\n", made.GetFieldCount(), MillisecondsSince(start));
    return 0;
}
