// The edit commands beyond the engine's own: ending the editing, the
// clipboard, Select All, and the attribute commands that restyle the
// selection or, at a caret, the style of the next characters typed.
#include "text/TEEditModality.h"

#include "text/FontManager.h"
#include "text/TETextAttrCommands.h"

#include <cstring>

using namespace TEAttrCommand;

namespace {

// Both the mask a freshly filled record starts with and the test for an empty one:
// CollectAttributes takes a mask with none of these bits as nothing gathered yet.
constexpr OVTextAttrMask kEveryField = 0x3FFFFF;

// Brings the alignment bits down to the low end of the word. The result keeps the numbering of the
// styles, which is not that of an attribute record; CollectSelectionAttributes converts it at the
// end.
uint16_t HorizontalOfStyle(uint16_t styleWord)
{
    return uint16_t((styleWord & kAlignmentMask) >> 12);
}

// Ids whose argument is a pointer in disguise. DoEditCommand casts the argument of
// kCollectAttributes straight to a record, so a plain number there would be written through as an
// address.
bool TakesAnAddress(int32_t id)
{
    return id == TEEditModality::kTextHeightCommand || id == TEEditModality::kInsertStringCommand ||
           id == kCollectAttributes;
}

} // namespace

// Null when there is no view or when the view is not an owner as well, so callers test the result
// before use.
TEEditOwner* TEEditModality::EditOwner() const
{
    return dynamic_cast<TEEditOwner*>(m_view);
}

// Turns away the ids that read their argument as an address and passes the rest on to DoCommand
// unchanged.
bool TEEditModality::DoMessageCommand(int32_t id, intptr_t argument)
{
    if (TakesAnAddress(id))
        return false;
    return DoCommand(id, argument);
}

// True means the command was dealt with here. False means it was refused, or that the caller
// should pass it on, as with the three purely vertical alignments.
bool TEEditModality::DoEditCommand(int32_t id, intptr_t argument)
{
    switch (id) {
    case kUndoCommand:
        // The owner releases this editor: nothing of it is touched after.
        if (TEEditOwner* owner = EditOwner()) {
            owner->CancelTextEdit();
            return true;
        }
        return false;
    case kRedoCommand:
        if (TEEditOwner* owner = EditOwner()) {
            owner->EndTextEdit(true);
            return true;
        }
        return false;
    case kOpaque:
    case kTransparent: {
        // kTransparent serves both as command id and as the bit in m_displayFlags; opaque is
        // simply that bit being clear. The setting belongs to the whole text, not to a run.
        if (id == kOpaque)
            m_displayFlags &= uint16_t(~kTransparent);
        else
            m_displayFlags |= kTransparent;
        // The whole frame is redrawn, since the background shows where there are no characters
        // too.
        InvalidateText(&m_frame);
        return true;
    }
    case kSelectAllCommand: {
        const uint16_t last = m_runs.Last();
        // The selection runs from offset 0 of the first run to the end of the last. Without a last
        // run it stays as it was, yet the command still counts as handled.
        if (const TERun* record = Run(last))
            SetSelection(MakePosition(m_runs.First(), 0), MakePosition(last, record->count));
        return true;
    }
    case kCollectAttributes:
        if (!argument)
            return false;
        return CollectSelectionAttributes(reinterpret_cast<AttributeRecord*>(argument));
    case kCopyCommand:
        // The result is dropped here and for Cut and Paste: the command is taken as handled even
        // when the clipboard refused.
        CopySelection();
        return true;
    case kCutCommand:
        CutSelection();
        return true;
    case kPasteCommand:
        PasteClipboard();
        return true;
    case kClearCommand:
        // At a bare caret nothing is deleted, and the command still counts as handled.
        if (!SelectionIsEmpty())
            DeleteForKey(true);
        return true;
    default:
        break;
    }
    if (IsAlignmentCommand(id)) {
        // Vertical alignment is one setting for the whole text and lives in m_displayFlags, while
        // the horizontal one lives in the styles. An id that carries both sets its vertical half
        // here and goes on to ApplyAttributeCommand for the other.
        if (const uint16_t vertical = VerticalAlignmentOfCommand(id))
            m_displayFlags = uint16_t((m_displayFlags & ~kVerticalMask) | vertical);
        if (id == kJustifyTop || id == kJustifyMiddle || id == kJustifyBottom) {
            // Nothing of the styles changes; the view hears of it as well.
            VRect area = m_textRect;
            InvalidateText(&area);
            return false;
        }
    }
    return ApplyAttributeCommand(id, argument);
}

// Changes one style in place. On false, for an unknown id or a refused value, the style is
// untouched, and ApplyAttributeCommand relies on this to try a command out first. The uniform
// argument matters to the three toggles alone: it says whether all the text concerned agrees on
// the bit.
bool TEEditModality::ApplyCommandToStyle(TEStyle* style, int32_t id, intptr_t argument, bool uniform) const
{
    if (!style)
        return false;
    // The old alignment is cleared before the new one is set, because the alignments are values of
    // one field and not separate flags.
    auto align = [style](uint16_t bits) {
        style->styleWord = uint16_t((style->styleWord & ~kAlignmentMask) | bits);
        return true;
    };
    switch (id) {
    // The ids from 20015 to 20026 repeat left, centre, right, full in groups of four, so 20015,
    // 20019 and 20023 all mean left here. Whatever vertical part they have was stored by
    // DoEditCommand.
    case kJustifyLeft: case 20015: case 20019: case 20023: return align(kAlignLeftBits);
    case kJustifyCentre: case 20016: case 20020: case 20024: return align(kAlignCentreBits);
    case kJustifyRight: case 20017: case 20021: case 20025: return align(kAlignRightBits);
    case kJustifyFull: case 20018: case 20022: case 20026: return align(kAlignFullBits);
    case kPlain:
        // Cleared by mask and not set to zero, since the same word holds the alignment.
        style->styleWord &= uint16_t(~kStyleBitsMask);
        return true;
    case kToggleBold:
    case kToggleItalic:
    case kToggleUnderline: {
        const uint16_t bit = ToggleBit(id);
        // The bit goes off only if all the text has it. A selection half bold and half plain
        // becomes bold throughout at the first toggle, and plain at the second, when it is
        // uniform.
        if (uniform && (style->styleWord & bit))
            style->styleWord &= uint16_t(~bit);
        else
            style->styleWord |= bit;
        return true;
    }
    case kBoldOn: style->styleWord |= OVTextAttr::kBold; return true;
    case kItalicOn: style->styleWord |= OVTextAttr::kItalic; return true;
    case kUnderlineOn: style->styleWord |= OVTextAttr::kUnderline; return true;
    case kBoldOff: style->styleWord &= uint16_t(~OVTextAttr::kBold); return true;
    case kItalicOff: style->styleWord &= uint16_t(~OVTextAttr::kItalic); return true;
    case kUnderlineOff: style->styleWord &= uint16_t(~OVTextAttr::kUnderline); return true;
    case kColour: {
        const int32_t value = int32_t(argument);
        // A value of -1 means no colour. Any other has red in its low byte, then green, then blue,
        // and each byte becomes the high half of a 16-bit channel: 0x0080FF gives red 0xFF00,
        // green 0x8000 and blue 0.
        if (value == -1) {
            style->color = VColor(VColor::kNone, 0, 0, 0);
        } else {
            style->color = VColor(VColor::kColor, uint16_t((value & 0xFF) << 8), uint16_t(((value >> 8) & 0xFF) << 8),
                                  uint16_t(((value >> 16) & 0xFF) << 8));
        }
        return true;
    }
    case kFont:
        style->font = int16_t(argument);
        return true;
    case kSize:
        // Sizes from 2 to 1000 are accepted, both ends included; testing before the cast keeps a
        // large argument from being cut down to 16 bits.
        if (argument < 2 || argument > 1000)
            return false;
        style->size = int16_t(argument);
        return true;
    default:
        break;
    }
    if (id >= kFirstSize && id <= kLastSize) {
        // Indexed by the distance from kFirstSize, so kFirstSize + 3 gives 14. The ids up to
        // kLastSize must not outnumber the eight entries.
        static const int16_t sizes[8] = {9, 10, 12, 14, 18, 20, 24, 28};
        style->size = sizes[id - kFirstSize];
        return true;
    }
    if (id >= kFirstFontMenu && id <= kLastFontMenu) {
        if (!GetFontManager())
            return false;
        style->font = int16_t(FontManager::FontFromCommand(id));
        return true;
    }
    if (id >= kFirstColourMenu && id <= kLastColourMenu) {
        style->color = ColourFromCommand(id);
        return true;
    }
    return false;
}

// The first id of the colour menu is black, and the following ones count through the document's
// colours from 0: kFirstColourMenu + 3 asks for colour 2. Black is also the answer when there is
// no owner or it has no such colour.
VColor TEEditModality::ColourFromCommand(int32_t id) const
{
    VColor colour(VColor::kColor, 0, 0, 0);
    const TEEditOwner* owner = EditOwner();
    if (owner && id > kFirstColourMenu && id <= kLastColourMenu) {
        VColor entry;
        if (owner->DocumentColour(id - (kFirstColourMenu + 1), &entry))
            colour = entry;
    }
    return colour;
}

// Folds one style into a record. The first call, known by its empty mask, fills in all the values;
// later calls change no value and clear the mask bit of each attribute that differs. What is left
// in the mask is what the styles have in common.
void TEEditModality::CollectAttributes(const TEStyle& style, OVTextAttrMask* mask, OVTextAttr* attr) const
{
    if (!mask || !attr)
        return;
    const uint16_t horizontal = HorizontalOfStyle(style.styleWord);
    if ((*mask & kEveryField) == 0) {
        attr->font = style.font;
        attr->size = style.size;
        attr->style = style.styleWord & kStyleBitsMask;
        // The vertical alignment and the background come from m_displayFlags and are the same for
        // all runs, which is why the comparisons below leave them out.
        const uint16_t vertical = (m_displayFlags & kAlignTop)      ? OVTextAttr::kTop
                                  : (m_displayFlags & kAlignMiddle) ? OVTextAttr::kMiddle
                                  : (m_displayFlags & kAlignBottom) ? OVTextAttr::kBottom
                                                                    : 0;
        attr->justification = uint16_t(horizontal | vertical);
        attr->color = style.color;
        attr->background = (m_displayFlags & kTransparent) ? OVTextAttr::kTransparent : OVTextAttr::kOpaque;
        *mask = kEveryField;
        return;
    }
    if (attr->font != style.font)
        *mask &= ~kTextAttrFont;
    if (attr->size != style.size)
        *mask &= ~kTextAttrSize;
    if (attr->color != style.color)
        *mask &= ~kTextAttrColor;
    // The exclusive or leaves the bits on which the two disagree, so bold against bold italic
    // clears the italic mask bit and keeps the bold one.
    const uint32_t differing = (attr->style ^ style.styleWord) & kStyleBitsMask;
    if (differing & OVTextAttr::kBold)
        *mask &= ~kTextAttrBold;
    if (differing & OVTextAttr::kItalic)
        *mask &= ~kTextAttrItalic;
    if (differing & OVTextAttr::kUnderline)
        *mask &= ~kTextAttrUnderline;
    // Both sides are still in the numbering of the styles. Converting the record before the last
    // style is folded in would make equal alignments look different.
    if ((attr->justification & OVTextAttr::kHorizontalMask) != horizontal)
        *mask &= ~kTextAttrHorizontalJustify;
}

// Tells which attributes the selection shares, or at a caret those the next typed character would
// get.
bool TEEditModality::CollectSelectionAttributes(AttributeRecord* record)
{
    if (!record)
        return false;
    // The record gathered last time is handed out again as long as m_attributesValid holds,
    // sparing the walk over the runs.
    if (m_attributesValid) {
        *record = m_attributes;
        return true;
    }
    m_attributes = AttributeRecord{};
    if (SelectionIsEmpty()) {
        const TERun* run = Run(PositionRun(m_selectionStart));
        // A style pending from an earlier command goes before that of the run at the caret, as it
        // is the one typing will use.
        const TEStyle* style = Style(m_pendingStyle ? m_pendingStyle : run ? run->style : 0);
        if (style)
            CollectAttributes(*style, &m_attributes.mask, &m_attributes.attr);
    } else {
        const TEPosition first = FirstOfSelection(), last = LastOfSelection();
        const uint16_t firstRun = PositionRun(first), lastRun = PositionRun(last);
        for (uint16_t run = firstRun; run; run = m_runs.Next(run)) {
            const TERun* record = Run(run);
            // A run the selection merely touches has no say. With the start at offset 5 of a
            // five-character run and the end at offset 3 of the next, the second alone counts;
            // empty runs are passed over too.
            const bool contributes = record->count > 0 && !(run == firstRun && PositionOffset(first) >= record->count) &&
                                     !(run == lastRun && PositionOffset(last) == 0);
            if (contributes)
                if (const TEStyle* style = Style(record->style))
                    CollectAttributes(*style, &m_attributes.mask, &m_attributes.attr);
            if (run == lastRun)
                break;
        }
    }
    // A style keeps right as 2 and centred as 4; a record the other way round.
    uint16_t& justification = m_attributes.attr.justification;
    const uint16_t horizontal = justification & OVTextAttr::kHorizontalMask;
    if (horizontal == 2 || horizontal == 4)
        justification = uint16_t((justification & ~OVTextAttr::kHorizontalMask) | (horizontal == 2 ? 4 : 2));
    m_attributesValid = true;
    *record = m_attributes;
    return true;
}

// Forgets the style kept for typing. ApplyToRange gives runs any equal style that FindStyle
// returns, so a run may hold this very handle; it is freed only when none does.
void TEEditModality::DropPendingStyle()
{
    const uint16_t pending = m_pendingStyle;
    m_pendingStyle = 0;
    if (!pending)
        return;
    for (uint16_t run = m_runs.First(); run; run = m_runs.Next(run))
        if (Run(run)->style == pending)
            return;
    m_styles.Free(pending);
}

// Restyles the selection, or at a caret builds up the pending style that InsertWithPendingStyle
// later hands to a run.
bool TEEditModality::ApplyAttributeCommand(int32_t id, intptr_t argument)
{
    TEStyle scratch = {};
    // A trial on a throwaway style, so that an unknown id or a refused value ends here, before a
    // run is split or a style allocated.
    if (!ApplyCommandToStyle(&scratch, id, argument, false))
        return false;
    // Alignment concerns whole paragraphs, so it goes to the text even when there is only a caret.
    if (!SelectionIsEmpty() || IsAlignmentCommand(id))
        return ApplyToRange(id, argument);

    // The first command at a caret starts from a copy of the run's style, and later ones change
    // that copy: bold and then italic leaves both pending.
    if (!m_pendingStyle) {
        const TERun* run = Run(PositionRun(m_selectionStart));
        const TEStyle* caretStyle = run ? Style(run->style) : nullptr;
        if (!caretStyle)
            return false;
        // Taken by value before Allocate, so that nothing depends on the pointer staying good
        // while the style table grows.
        const TEStyle copy = *caretStyle;
        const uint16_t pending = m_styles.Allocate();
        if (!pending)
            return false;
        *Style(pending) = copy;
        m_pendingStyle = pending;
    }
    TEStyle changed = *Style(m_pendingStyle);
    // A single style always agrees with itself, hence uniform is true and a toggle simply flips
    // the bit.
    if (!ApplyCommandToStyle(&changed, id, argument, true))
        return false;
    *Style(m_pendingStyle) = changed;
    return true;
}

// Gives the runs from firstRun up to but not including endRun their changed style; an endRun of 0
// means to the end of the text.
bool TEEditModality::ApplyToRange(int32_t id, intptr_t argument)
{
    const TEPosition first = FirstOfSelection();
    uint16_t firstRun = 0, endRun = 0;
    if (IsAlignmentCommand(id)) {
        // Whole paragraphs: from the mark of the first up to the mark after the last.
        firstRun = ParagraphMarkOf(PositionRun(first));
        endRun = m_runs.Next(PositionRun(LastOfSelection()));
        while (endRun && !IsMarkRun(endRun))
            endRun = m_runs.Next(endRun);
    } else {
        // Splitting at both ends makes the selection consist of whole runs, since a style applies
        // to a run as a whole.
        firstRun = SplitRun(first, nullptr, false);
        if (!firstRun)
            return false;
        // The split moved the selection's ends into the new run.
        endRun = SplitRun(LastOfSelection(), nullptr, false);
    }
    if (!m_runs.IsUsed(firstRun))
        return false;
    MarkForLayout(firstRun);

    bool uniform = true;
    // Only the toggles have a bit here; for other commands uniform stays true and is ignored. Each
    // run is compared with the first, and a run without a style counts as off: on, on, off is not
    // uniform, so all three end up on.
    if (const uint16_t bit = ToggleBit(id)) {
        auto bitOf = [this, bit](uint16_t run) {
            const TEStyle* style = Style(Run(run)->style);
            return style ? uint16_t(style->styleWord & bit) : uint16_t(0);
        };
        const uint16_t value = bitOf(firstRun);
        for (uint16_t run = firstRun; run && run != endRun; run = m_runs.Next(run))
            if (bitOf(run) != value)
                uniform = false;
    }

    uint16_t previousStyle = 0, newStyle = 0;
    for (uint16_t run = firstRun; run && run != endRun; run = m_runs.Next(run)) {
        const uint16_t oldStyle = Run(run)->style;
        // Neighbouring runs with the same old style share one result. The test of newStyle makes
        // the first run go through even if its handle is 0, which previousStyle starts as.
        if (oldStyle != previousStyle || !newStyle) {
            // A run without a style of its own is given one from nothing.
            TEStyle style = {};
            if (const TEStyle* held = Style(oldStyle))
                style = *held;
            if (!ApplyCommandToStyle(&style, id, argument, uniform))
                return false;
            // An equal style already in the table is reused, so repeated commands do not add a new
            // one each time.
            uint16_t handle = FindStyle(style);
            if (!handle) {
                handle = m_styles.Allocate();
                if (!handle)
                    return false;
                *Style(handle) = style;
            }
            previousStyle = oldStyle;
            newStyle = handle;
        }
        TERun* record = Run(run);
        record->style = newStyle;
        record->AddFlags(kRunChanged);
        // The cached character offsets were measured in the old style and no longer fit.
        m_offsetCache.Drop(m_pool, run);
    }
    VRect area = m_textRect;
    // m_textRect leaves out the vertical offset, so it is added to reach the place where the text
    // is drawn.
    area.top = int16_t(area.top + m_verticalOffset);
    area.bottom = int16_t(area.bottom + m_verticalOffset);
    InvalidateText(&area);
    return true;
}

// Puts the text in a run of its own with the pending style and returns that run, or 0 on failure.
// The pending style is given up only on success.
uint16_t TEEditModality::InsertWithPendingStyle(TEPosition position, const char* text)
{
    const uint16_t style = m_pendingStyle;
    if (!text || !m_runs.IsUsed(PositionRun(position)))
        return 0;
    const size_t length = std::strlen(text);
    // A run keeps its count in 16 bits, so 65535 characters are the most it can take.
    if (length > 0xFFFF)
        return 0;
    const uint16_t following = SplitRun(position, nullptr, false);
    uint16_t run = 0;
    TERun* empty = Run(following);
    if (empty && empty->count == 0) {
        // An empty run at the place takes the text.
        const uint32_t block = m_pool.NewBlock(uint32_t(length) + 1);
        char* address = static_cast<char*>(m_pool.Lock(block));
        if (!address)
            return 0;
        std::memcpy(address, text, length + 1);
        m_offsetCache.Drop(m_pool, following);
        // Looked up again because the pool has been used since the pointer was taken.
        empty = Run(following);
        m_pool.DisposeBlock(empty->text);
        empty->text = block;
        empty->count = uint16_t(length);
        empty->style = style;
        // The run has no extent until layout measures it, and its drawn rectangle is emptied
        // because these characters have not been drawn yet.
        empty->ascent = 0;
        empty->right = empty->left;
        empty->bottom = empty->top;
        empty->drawnTop = empty->drawnLeft = empty->drawnBottom = empty->drawnRight = 0;
        empty->SetFlags(kRunChanged | kRunVisible);
        run = following;
    } else {
        run = InsertRun(position, text, uint32_t(length), style);
    }
    if (run)
        m_pendingStyle = 0;
    return run;
}
