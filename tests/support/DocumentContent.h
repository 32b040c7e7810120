// Everything of a document that is written to its file, keyed by where it
// lives, so that two states of a document (opened and reopened, before and
// after drawing) compare entry by entry: the drawing numbers of the top
// drawing and the master page, the custom shape list, each drawing's stored
// part and title, and each listed object's stored record and fields record.
#pragma once

#include <map>
#include <string>

class OVDocument;

using DocumentContent = std::map<std::string, std::string>;

DocumentContent ContentOf(OVDocument& document);

// Every difference, one failure each, named by where it lives and by the
// step (`step`) that made it.
void ExpectSameContent(const DocumentContent& before, const DocumentContent& after, const char* step = "reopening");
