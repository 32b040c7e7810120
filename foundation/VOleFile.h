// A stream over one named stream of a compound file's storage. It is bound
// to a name and a parent storage first (Init), then opened and closed like
// any stream. Opening for writing creates a missing stream; an existing one
// is written from its start and keeps its size unless the size is set.
//
// The parent storage is not owned: close and release the stream object
// before the directory leaves that storage or ends.
#pragma once

#include "foundation/VComPtr.h"
#include "foundation/VElementName.h"
#include "foundation/VStream.h"

#include <windows.h>
#include <objbase.h>

#include <cstdint>

class VDirectory;

class VOleFile : public VStream {
    V_DECLARE_CLASS(VOleFile, VStream)
    V_DECLARE_NEW(VOleFile)
    V_DESTRUCTOR_RELEASES(VOleFile)

    VOleFile() { RegisterOwnClass(); }
    void Release() override;

    uint32_t DoOperation(VStreamOp op, void* buffer, uint32_t count) override;

    // Binds the stream to `name` in the directory's current storage. False
    // without a directory or a current storage, or for a name that is not
    // an element name.
    bool Init(const VDirectory* directory, const WCHAR* name, bool byteSwap);
    bool InitOnStorage(IStorage* storage, const WCHAR* name, bool byteSwap);

    // Element operations on the bound name; they need the stream closed.
    bool StreamExists();
    // Creates the stream; fails when it exists.
    bool CreateStream();
    bool DestroyStream();

    // The compound-file stream itself. OpenStream's mode: 1 read, 2 write,
    // 3 read and write.
    bool OpenStream(uint32_t mode);
    void CloseStream() { m_stream.Reset(); }
    uint32_t ReadStream(void* destination, uint32_t count);
    uint32_t WriteStream(const void* data, uint32_t count);
    // Origin: 0 the start, 1 the current position, 2 the end. The new
    // position, 0 on failure.
    uint32_t SeekStream(uint32_t offset, uint32_t origin);
    bool SetStreamSize(uint32_t size);
    uint32_t GetStreamSize();

    const WCHAR* Name() const { return m_name; }
    IStorage* ParentStorage() const { return m_parent; }

private:
    uint32_t OpenForTransfer(uint32_t mode);
    bool HasStreamFor(uint32_t modeBits);

    WCHAR m_name[kElementNameLength] = {};
    IStorage* m_parent = nullptr;
    VComPtr<IStream> m_stream;
};
