// Writing and reading a document's compound file. For now this covers the
// document's own records (the header, the defaults with the master-page
// labels, and the colour table) and the field definitions.
// FIXME: the drawings, objects, key table stream, custom shapes, font table,
// web options and print settings join when they exist.
#include "model/OVDocument.h"

#include "foundation/VDirectory.h"
#include "foundation/VOleFile.h"
#include "model/VDBAccess.h"

#include <cstring>

namespace {

constexpr uint32_t kHeaderStreamSize = 36;
constexpr uint32_t kDefaultsStreamSize = 274 + 448 + 1;
constexpr uint32_t kColorTableStreamSize = 708;

// A stream of the directory's current storage, open for one transfer and
// released when the scope ends.
class ScopedStream {
public:
    ScopedStream(const VDirectory& directory, const WCHAR* name, uint32_t mode)
        : m_file(directory.MakeFile(name))
    {
        if (m_file && m_file->Open(mode) == 0) {
            m_file->Release();
            m_file = nullptr;
        }
    }
    ~ScopedStream()
    {
        if (m_file) {
            m_file->Close();
            m_file->Release();
        }
    }
    ScopedStream(const ScopedStream&) = delete;
    ScopedStream& operator=(const ScopedStream&) = delete;

    VOleFile* operator->() const { return m_file; }
    VOleFile* Get() const { return m_file; }
    explicit operator bool() const { return m_file != nullptr; }

private:
    VOleFile* m_file;
};

bool WriteAll(VOleFile* file, const void* data, uint32_t size) { return file->Write(data, size) == size; }


} // namespace

bool OVDocument::WriteToStorage(VDirectory& directory)
{
    if (!IsPrepared() || !directory.ChangeDirectory(L"\\"))
        return false;
    m_header.StampSaved();

    {
        ScopedStream stream(directory, L"OVDefaults", VStream::kWrite);
        const uint8_t end = 0;
        if (!stream || !stream->SetSize(kDefaultsStreamSize) ||
            !m_defaults->Write(*stream.Get()) || !m_labels.Write(*stream.Get()) || !WriteAll(stream.Get(), &end, 1))
            return false;
    }
    {
        OVColorTable* colors = LockColorTable();
        if (!colors)
            return false;
        ScopedStream stream(directory, L"OVColorTable", VStream::kWrite);
        bool written = stream && stream->SetSize(kColorTableStreamSize) && colors->Write(*stream.Get());
        UnlockColorTable();
        if (!written)
            return false;
    }
    // The data base phase.
    if (m_fields && !m_fields->Save(directory))
        return false;
    {
        ScopedStream stream(directory, L"OVHeader", VStream::kWrite);
        if (!stream || !stream->SetSize(kHeaderStreamSize) || !m_header.Write(*stream.Get()))
            return false;
        // FIXME: the number of drawings written once drawings are.
        *stream.Get() << m_topDrawing << m_masterPageDrawing << int32_t(0);
        if (stream->GetPosition() != kHeaderStreamSize)
            return false;
    }
    return true;
}

bool OVDocument::ReadFromStorage(VDirectory& directory, bool /*openingDocument*/)
{
    if (!IsPrepared() || !directory.ChangeDirectory(L"\\"))
        return false;

    // Read into locals first, so a damaged file leaves the document as it was.
    OVDocHeader header = {};
    {
        ScopedStream stream(directory, L"OVHeader", VStream::kRead);
        if (!stream || stream->GetSize() < kHeaderStreamSize || !header.Read(*stream.Get()))
            return false;
        if (!header.HasSignature() || header.majorVersion != OVDocHeader::kMajorVersion)
            return false;
    }
    OVDocDefaults defaults;
    OVLabelTable labels;
    {
        ScopedStream stream(directory, L"OVDefaults", VStream::kRead);
        if (!stream || !defaults.Read(*stream.Get()) || !labels.Read(*stream.Get()))
            return false;
    }
    OVColorTable colors;
    {
        ScopedStream stream(directory, L"OVColorTable", VStream::kRead);
        if (!stream || !colors.Read(*stream.Get()))
            return false;
    }

    // A fresh database with the built-in fields, then the stored definitions
    // in their place. A file without them keeps the built-in fields, under
    // which records hold their values either way; damaged ones refuse the
    // file, so that saving it again cannot lose the user's fields.
    if (!CreateFieldsDatabase() || !m_fields->Load(directory))
        return false;
    if (!directory.ChangeDirectory(L"\\"))
        return false;
    OVColorTable* table = LockColorTable();
    if (!table)
        return false;
    *table = colors;
    UnlockColorTable();
    m_header = header;
    *m_defaults = defaults;
    m_labels = labels;
    // FIXME: the drawings are read here once they are written; until then
    // the document gets an empty top drawing, as every document has one.
    if (m_topDrawing == 0)
        m_topDrawing = NewDrawing(0, 0, false);
    return m_topDrawing != 0;
}
