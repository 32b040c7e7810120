// The Font Manager dialog: lists every font the font manager knows with its
// type, the font it is displayed as and its horizontal (Kerning) and
// vertical (Leading) scale, and lets the user change them and the font's
// place in the Fonts menu. Changes are made on a working copy; OK writes
// them into the font manager, updates the Fonts menu and refreshes every
// open document; Cancel drops them.
#pragma once

#include "framework/CDialog.h"
#include "text/OVFontEntry.h"

#include <cstdint>
#include <string>
#include <vector>

struct OVFontManagerItem {
    OVFontEntry entry; // a copy; its number field holds the font number
    char name[32];     // zero-terminated, cut to 31 characters
};
static_assert(sizeof(OVFontManagerItem) == 56, "OVFontManagerItem is 56 bytes");

class OVFontManagerDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 111;
    static constexpr int kHelpTopic = 28;
    enum Control : int {
        kWidthEdit = 1004,
        kFontList = 1041,
        kTypeHeader = 1069,
        kDisplayHeader = 1070,
        kKerningHeader = 1071,
        kLeadingHeader = 1072,
        kDisplayFontList = 1066,
        kHeightEdit = 1067,
        kInFontsMenu = 1068,
    };
    static constexpr int16_t kLowestPercent = 50;
    static constexpr int16_t kHighestPercent = 150;

    explicit OVFontManagerDlg(CWnd* parent = nullptr);

    // The working copy while the dialog runs.
    const std::vector<OVFontManagerItem>& Items() const { return m_items; }
    bool HasWorkingList() const { return m_hasList; }
    // What row `item` shows: name, type, display font, kerning, leading.
    std::vector<std::string> RowTexts(size_t item) const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    bool FillWorkingList();
    void OnSelectRow();
    void OnChooseDisplayFont();
    void OnPlaceInMenu();
    void OnPercentChanged(int edit);
    void DrawRow(const DRAWITEMSTRUCT& item);
    void RedrawRow(int row);
    int SelectedRow() const;
    OVFontManagerItem* SelectedItem();
    // The display font list entry of `font`, -1 when it has none.
    int DisplayEntryOf(int32_t font) const;
    // Offers `font` itself in the display font list (its own substitution
    // can then be removed), in font order; takes back one offered before.
    void OfferOwnFont(int32_t font);
    void ApplyToFontManager();

    std::vector<OVFontManagerItem> m_items;
    bool m_hasList = false;
    bool m_filling = false;
    int32_t m_offeredFont = 0; // a font added to the display list for its row
};
