/*
 * Hands out GDI fonts with their metrics from a list ordered by last use. Find searches that list
 * and, on a miss, makes and measures a face, dropping the least recently used one when the list is
 * full. SelectInto leaves the font in the context and notes the context, which DeleteFace later
 * uses to take the font out before deleting it. The cache owns the faces, so a returned pointer is
 * good only until the next Find or Empty.
 */
#include "text/TEFontCache.h"

#include "text/FontManager.h"
#include "text/OVTextAttr.h"

#include <algorithm>

TEFontCache& TEFontCache::Shared()
{
    static TEFontCache cache;
    return cache;
}

void FontSettingsChanged()
{
    TEFontCache::Shared().Empty();
}

void TEFontCache::SelectInto(HDC dc, const Face* face)
{
    if (!dc || !face)
        return;
    if (::GetCurrentObject(dc, OBJ_FONT) == face->handle)
        return;
    ::SelectObject(dc, face->handle);
    // The stock font is never deleted, so contexts holding it need no tracking.
    if (!face->owned || std::find(m_contexts.begin(), m_contexts.end(), dc) != m_contexts.end())
        return;
    // The limit triggers a clean-up but is not a hard one: if every context still holds a cached
    // font, the list grows past it.
    if (m_contexts.size() >= kMaxContexts) {
        // Forget contexts that are gone or hold none of the cache's fonts.
        m_contexts.erase(std::remove_if(m_contexts.begin(), m_contexts.end(),
                                        [this](HDC held) {
                                            if (::GetObjectType(held) == 0)
                                                return true;
                                            HGDIOBJ current = ::GetCurrentObject(held, OBJ_FONT);
                                            return std::none_of(m_faces.begin(), m_faces.end(), [current](Face* f) {
                                                return f->owned && f->handle == current;
                                            });
                                        }),
                         m_contexts.end());
    }
    m_contexts.push_back(dc);
}

void TEFontCache::DeleteFace(Face* face)
{
    if (face->owned && face->handle) {
        // Out of every context that may still hold it, then deleted.
        HFONT system = static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
        // GDI does not delete a font that is selected into a context. Contexts that no longer
        // exist are passed over.
        for (HDC dc : m_contexts)
            if (::GetObjectType(dc) != 0 && ::GetCurrentObject(dc, OBJ_FONT) == face->handle)
                ::SelectObject(dc, system);
        ::DeleteObject(face->handle);
    }
    delete face;
}

void TEFontCache::Empty()
{
    for (Face* face : m_faces)
        DeleteFace(face);
    m_faces.clear();
    m_contexts.clear();
}

const TEFontCache::Face* TEFontCache::Find(HDC dc, int32_t font, int32_t size, uint32_t style, int angle,
                                           bool printing)
{
    FontManager* manager = GetFontManager();
    // Font numbers are looked up through the manager, so faces made under another one cannot be
    // reused.
    if (manager != m_manager) {
        Empty();
        m_manager = manager;
    }
    for (size_t i = 0; i < m_faces.size(); ++i) {
        Face* face = m_faces[i];
        if (face->font == font && face->size == size && face->style == style && face->angle == angle &&
            face->printing == printing) {
            // Moving a hit to the front keeps the least recently used face at the back, where
            // eviction takes it.
            if (i > 0) {
                m_faces.erase(m_faces.begin() + i);
                m_faces.insert(m_faces.begin(), face);
            }
            return face;
        }
    }
    // A hit needs no context; only making a new face does.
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
    // Falling back to the stock font leaves the face usable, and `owned` then keeps DeleteFace
    // from deleting a font that is not the cache's.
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
    // When the width table cannot be had, each character is measured by itself; one that fails
    // gets width 0.
    if (!::GetCharWidth32A(dc, 0, 255, face->widths)) {
        for (int c = 0; c < 256; ++c) {
            SIZE extent = {0, 0};
            const char character = char(c);
            ::GetTextExtentPoint32A(dc, &character, 1, &extent);
            face->widths[c] = extent.cx;
        }
    }
    ::SelectObject(dc, previous);

    // Room is made before the insertion, so the new face cannot be the one evicted and the list
    // stays within kMaxFaces.
    if (m_faces.size() >= kMaxFaces) {
        Face* oldest = m_faces.back();
        m_faces.pop_back();
        DeleteFace(oldest);
    }
    m_faces.insert(m_faces.begin(), face);
    return face;
}
