// The document's drawings: the drawing table and the operations that make,
// find and delete drawings.
#include "model/OVDocument.h"

#include "model/OVDrawing.h"

OVDrawing* OVDocument::GetDrawing(int32_t number)
{
    if (number <= 0 || !m_drawings)
        return nullptr;
    return static_cast<OVDrawing*>(m_drawings->ElementAt(uint32_t(number)));
}

int32_t OVDocument::AddDrawingEntry()
{
    return m_drawings ? int32_t(m_drawings->Insert(0)) : 0;
}

void OVDocument::RemoveDrawingEntry(int32_t number)
{
    if (number > 0 && m_drawings)
        m_drawings->Remove(uint32_t(number));
}

int32_t OVDocument::NewDrawing(int32_t parentDrawing, OVObjectId parentSymbol, bool showWindow)
{
    const int32_t number = AddDrawingEntry();
    OVDrawing* drawing = GetDrawing(number);
    if (!drawing)
        return 0;
    if (!drawing->Init(this, number, parentDrawing, parentSymbol, showWindow, false)) {
        RemoveDrawingEntry(number);
        return 0;
    }
    return number;
}

bool OVDocument::DeleteDrawing(int32_t number)
{
    OVDrawing* drawing = GetDrawing(number);
    if (!drawing)
        return false;
    drawing->Teardown();
    RemoveDrawingEntry(number);
    if (number == m_topDrawing)
        m_topDrawing = 0;
    if (number == m_masterPageDrawing)
        m_masterPageDrawing = 0;
    return true;
}

void OVDocument::TearDownDrawings()
{
    // Each drawing holds memory outside the block store (its object table);
    // it goes before the store does.
    for (int32_t number = FirstDrawing(); number != 0; number = FirstDrawing())
        DeleteDrawing(number);
}
