// A framework document that can live in a compound file: it keeps the root
// storage of the file it was opened from or saved to (or the storage a
// container handed over) and whether it is embedded in another program.
#pragma once

#include "framework/CDocument.h"

#include <objbase.h>

#include <string>
#include <vector>

class COleClientItem;
class CView;
class CWnd;

class COleDocument : public CDocument {
    DECLARE_RUNTIME_CLASS(COleDocument)

public:
    COleDocument();
    ~COleDocument() override;

    // With a compound file, open and save work on a root storage of the file
    // at the given path; without, they are the plain document's.
    void EnableCompoundFile(bool enable = true) { compoundFile_ = enable; }
    bool HasCompoundFile() const { return compoundFile_; }

    // The root storage (not referenced for the caller), null without one.
    IStorage* GetRootStorage() const { return rootStorage_; }
    // Takes a reference to `storage` (null to let go) and releases the one it had.
    void SetRootStorage(IStorage* storage);
    // True when the root storage was opened for writing.
    bool IsRootStorageWritable() const { return rootWritable_; }

    bool IsEmbedded() const { return embedded_; }
    void SetEmbedded(bool embedded = true) { embedded_ = embedded; }

    // Opens the compound file at `path` as the root storage, writable when the
    // file allows it, else read-only; the caller then loads from it.
    bool OnOpenDocument(const char* path) override;
    // Makes the root storage to save into, emptied: the open one when it
    // belongs to the same path and is writable, else the compound file at
    // `path` opened afresh, or a new one where there is none. The caller
    // writes and commits; an existing compound file changes only on that
    // commit.
    bool OnSaveDocument(const char* path) override;
    void OnCloseDocument() override;

    // True when the root storage was opened or made from the file at `path`.
    bool RootStorageIsFor(const char* path) const;
    // Opens the compound file at `path` as the root storage, as Open does;
    // false, with no root storage, when it cannot be opened.
    bool ReopenRootStorage(const char* path);

    // ---- Container items ---------------------------------------------------

    // The items of other programs' objects that belong to the document;
    // an item joins when it is made for the document and leaves when it is
    // deleted. Items still here when the document goes are deleted with it.
    const std::vector<COleClientItem*>& GetItems() const { return items_; }
    void AddItem(COleClientItem* item);
    void RemoveItem(COleClientItem* item);
    // The item active in place in `view`, null for none.
    COleClientItem* GetInPlaceActiveItem(const CWnd* view) const;
    // A view goes: an item active in it is closed, and no item keeps it.
    void ItemsLoseView(const CView* view);

private:
    bool OpenRootStorage(const char* path);
    bool EmptyRootStorage();

    IStorage* rootStorage_ = nullptr;
    // Full path of the file the root storage was opened or made from; empty
    // for a storage handed over. Saving reuses the storage only for this
    // path, whatever name the document goes by.
    std::string rootPath_;
    bool rootWritable_ = false;
    bool compoundFile_ = false;
    bool embedded_ = false;
    std::vector<COleClientItem*> items_;
};
