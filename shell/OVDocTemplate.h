// The program's one document template. A file that comes out of opening
// already modified (converted while it was read) stays untitled, and counts
// as open for its path, so it is not read a second time.
#pragma once

#include "framework/CDocTemplate.h"

class OVDocTemplate : public CMultiDocTemplate {
    DECLARE_RUNTIME_CLASS(OVDocTemplate)

public:
    using CMultiDocTemplate::CMultiDocTemplate;

    Confidence MatchDocType(const char* path, CDocument*& match) override;
    CDocument* OpenDocumentFile(const char* path, bool makeVisible = true) override;
};
