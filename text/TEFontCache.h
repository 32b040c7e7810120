// The Windows fonts the text engine measures and draws with, made once per
// (font number, size, style bits, angle, printing) and kept with their
// metrics and character widths. Making a GDI font costs far more than
// drawing a short run, so layout and drawing never make one per call. The
// cache is emptied when font settings change and when the font manager is
// replaced.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

class FontManager;

class TEFontCache {
public:
    struct Face {
        int32_t font = 0;
        int32_t size = 0;
        uint32_t style = 0;
        int angle = 0;
        bool printing = false;
        HFONT handle = nullptr;
        bool owned = false;       // false for the stock system font
        int16_t widthPercent = 100;
        int16_t heightPercent = 100;
        int32_t ascent = 0;       // device units of the measuring context
        int32_t descent = 0;
        int32_t height = 0;
        INT widths[256] = {};     // advance of every character
    };

    static constexpr size_t kMaxFaces = 64;
    static constexpr size_t kMaxContexts = 32;

    static TEFontCache& Shared();

    TEFontCache() = default;
    ~TEFontCache() { Empty(); }
    TEFontCache(const TEFontCache&) = delete;
    TEFontCache& operator=(const TEFontCache&) = delete;

    // The face for these attributes, made and measured on `dc` when new; null
    // when no context is given.
    const Face* Find(HDC dc, int32_t font, int32_t size, uint32_t style, int angle, bool printing);
    // Selects the face's font into a drawing context unless it is selected
    // there already, and leaves it there; the context is remembered so that
    // the font is taken out again before it is deleted.
    void SelectInto(HDC dc, const Face* face);
    // Deletes every font: font settings changed.
    void Empty();
    size_t FaceCount() const { return m_faces.size(); }
    // How many fonts were made since start-up, for tests and measurements.
    uint32_t FontsMade() const { return m_fontsMade; }

private:
    void DeleteFace(Face* face);

    std::vector<Face*> m_faces; // most recently used first
    std::vector<HDC> m_contexts; // where a font of the cache may be selected
    FontManager* m_manager = nullptr;
    uint32_t m_fontsMade = 0;
};

// Called where font substitutions or scaling change.
void FontSettingsChanged();
