// The chart view with real fonts and symbol managers that the text attribute
// tests share: selected objects with typed text, their stored bytes, and
// answers for the Resize Symbol prompt.
#pragma once

#include "ChartViewFixture.h"

#include "foundation/VCommandCenter.h"
#include "framework/ModalSeam.h"
#include "model/OVDataKey.h"
#include "model/VDBAccess.h"
#include "text/FontAttrCmd.h"
#include "text/FontManager.h"
#include "text/OVResizeSymbolDlg.h"

#include <algorithm>
#include <functional>
#include <cstring>
#include <vector>

inline OVTextAttr TextAttrOf(const OVObjectRecord& record)
{
    OVTextAttr attr;
    std::memcpy(static_cast<void*>(&attr), &record.fontNumber, sizeof attr);
    return attr;
}

inline bool SameAttr(const OVTextAttr& a, const OVTextAttr& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Answers every Resize Symbol prompt from a list (the last answer repeats)
// and counts the prompts; `onAsk`, when set, looks at the view first.
class ResizeAnswers {
public:
    explicit ResizeAnswers(std::vector<int> answers) : answers_(std::move(answers))
    {
        previous_ = ModalSeam::SetLiveDialogHandler([this](HWND dialog, int templateId) {
            if (templateId != OVResizeSymbolDlg::kTemplateId)
                return;
            const int answer = answers_.empty() ? OVResizeSymbolDlg::kSkip
                                                : answers_[std::min(asked, int(answers_.size()) - 1)];
            ++asked;
            if (onAsk)
                onAsk();
            ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
        });
    }
    ~ResizeAnswers() { ModalSeam::SetLiveDialogHandler(previous_); }
    int asked = 0;
    std::function<void()> onAsk;

private:
    std::vector<int> answers_;
    ModalSeam::LiveDialogHandler previous_;
};

class FontAttrCommands : public ChartViewTest {
protected:
    FontAttrCommands() { recording = false; }
    void SetUp() override
    {
        GetCommandCenter().Init();
        ChartViewTest::SetUp();
        // Real fonts, so that sizes measure.
        ASSERT_TRUE(CreateFontManager(::GetModuleHandleA(nullptr), folder.File("fonts.ini").c_str()));
    }
    void TearDown() override
    {
        ChartViewTest::TearDown();
        DestroyFontManager();
    }

    std::vector<uint8_t> StoredBytes(OVObjectId id)
    {
        VDBAccess* fields = Document()->GetFieldsDatabase();
        const uint32_t record = Drawing()->GetObject(id)->fieldsRecord;
        const uint32_t field = uint32_t(Document()->GetDataKeyField(kKeySymbolText));
        std::vector<uint8_t> bytes(fields->GetFieldLength(record, field));
        if (!bytes.empty())
            fields->GetField(record, field, bytes.data(), uint32_t(bytes.size()));
        return bytes;
    }

    // An object of the kind carrying typed text, selected.
    OVObjectId TextObject(int32_t kind, VRect bounds, const char* text)
    {
        const OVObjectId id = AddObject(kind, bounds);
        if (!id)
            return 0;
        const int32_t field = Document()->GetDataKeyField(kKeySymbolText);
        VRect rect;
        OVDrawingWindow* window = view_;
        if (!Drawing()->GetObjectManager(id)->GetTextRect(Drawing()->GetNumber(), id, field, &rect) ||
            !window->BeginTextEdit(id, field, rect, 0, 0, 0))
            return 0;
        GetCommandCenter().RunPendingCommands();
        for (const char* c = text; *c; ++c)
            ::SendMessageA(view_->m_hWnd, WM_CHAR, WPARAM(*c), 1);
        ::SendMessageA(view_->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
        GetCommandCenter().RunPendingCommands();
        Drawing()->SelectObject(true, id);
        return id;
    }

    bool Perform(FontAttrCmd* command) { return command->Do(view_); }
};
