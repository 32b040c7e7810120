#include "text/TEFontCache.h"

#include "text/FontManager.h"
#include "text/OVTextAttr.h"

TEFontCache& TEFontCache::Shared()
{
    static TEFontCache cache;
    return cache;
}

void FontSettingsChanged()
{
    TEFontCache::Shared().Empty();
}

void TEFontCache::Empty()
{
    for (Face* face : m_faces) {
        if (face->owned && face->handle)
            ::DeleteObject(face->handle);
        delete face;
    }
    m_faces.clear();
}

const TEFontCache::Face* TEFontCache::Find(HDC dc, int32_t font, int32_t size, uint32_t style, int angle,
                                           bool printing)
{
    FontManager* manager = GetFontManager();
    if (manager != m_manager) {
        Empty();
        m_manager = manager;
    }
    for (size_t i = 0; i < m_faces.size(); ++i) {
        Face* face = m_faces[i];
        if (face->font == font && face->size == size && face->style == style && face->angle == angle &&
            face->printing == printing) {
            if (i > 0) {
                m_faces.erase(m_faces.begin() + i);
                m_faces.insert(m_faces.begin(), face);
            }
            return face;
        }
    }
    if (!dc)
        return nullptr;

    Face* face = new Face();
    face->font = font;
    face->size = size;
    face->style = style;
    face->angle = angle;
    face->printing = printing;
    HFONT system = static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
    face->handle = CreateFontHandle(font, style, size, angle);
    if (!face->handle)
        face->handle = system;
    face->owned = face->handle != system;
    ++m_fontsMade;
    const OVFontEntry* entry = manager ? manager->GetFontEntry(font) : nullptr;
    if (entry) {
        face->widthPercent = entry->widthPercent;
        face->heightPercent = entry->heightPercent;
    }
    HGDIOBJ previous = ::SelectObject(dc, face->handle);
    TEXTMETRICA metrics = {};
    if (::GetTextMetricsA(dc, &metrics)) {
        face->ascent = metrics.tmAscent;
        face->descent = metrics.tmDescent;
        face->height = metrics.tmHeight;
    }
    if (!::GetCharWidth32A(dc, 0, 255, face->widths)) {
        for (int c = 0; c < 256; ++c) {
            SIZE extent = {0, 0};
            const char character = char(c);
            ::GetTextExtentPoint32A(dc, &character, 1, &extent);
            face->widths[c] = extent.cx;
        }
    }
    ::SelectObject(dc, previous);

    if (m_faces.size() >= kMaxFaces) {
        Face* oldest = m_faces.back();
        m_faces.pop_back();
        if (oldest->owned && oldest->handle)
            ::DeleteObject(oldest->handle);
        delete oldest;
    }
    m_faces.insert(m_faces.begin(), face);
    return face;
}
