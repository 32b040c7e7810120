// The address of the maker's web site: the Help menu opens it and the web
// pages the program writes name it.
#pragma once

inline constexpr char kWebSiteAddress[] = "http://www.dornaly.example/";
