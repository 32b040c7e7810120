// The document's own implementation of the OLE object interfaces through
// which a container embeds it. Made with the document, its parts made by
// CreateParts, destroyed with the document.
#pragma once

class OVDocument;

class OVOleDocObject {
public:
    explicit OVOleDocObject(OVDocument* document) : m_document(document) {}
    OVOleDocObject(const OVOleDocObject&) = delete;
    OVOleDocObject& operator=(const OVOleDocObject&) = delete;

    // Makes the interface parts; false when one cannot be made.
    // FIXME: the interfaces themselves come with embedding.
    bool CreateParts() { return m_document != nullptr; }

    OVDocument* Document() const { return m_document; }

private:
    OVDocument* m_document;
};
