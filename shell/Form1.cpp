#include "shell/Form1.h"

#include <cmath>

#include <wx/msgdlg.h>
#include <wx/webview.h>

#include "shell/AccessibleNames.h"
#include "shell/AddressHolder.h"
#include "shell/Pictures.h"
#include "shell/TextBoxSelection.h"
#include "shell/Twips.h"

namespace parlune {
namespace {

const wxColour windowGreen(0, 64, 0);
const wxColour frameOlive(64, 64, 0);
const wxColour captionGrey(224, 224, 224);

// A maximised window would only show empty green: the layout is fixed.
constexpr long windowStyle = wxDEFAULT_FRAME_STYLE & ~wxMAXIMIZE_BOX;

// Every caption is set in the desktop font; a Japanese one shows the height
// of its line.
const char* const addressListHeading = "登録ＵＲＬまたはローカルパス（選択）";

}  // namespace

Form1::Form1(std::unique_ptr<FileDialog> commonDialog)
    : wxFrame(nullptr, wxID_ANY, "Parlune Ver1.0", wxDefaultPosition, wxDefaultSize, windowStyle)
    , client_(new wxPanel(this))
    , layout_(fitLayout(*client_, wxString::FromUTF8(addressListHeading)))
    , commonDialog1_(std::move(commonDialog))
    , showError_([this](const wxString& message) {
        wxMessageBox(message, "Parlune", wxOK | wxICON_ERROR, this);
    })
{
    SetIcons(windowIcons());
    client_->SetBackgroundColour(windowGreen);
    // Set on the panel before the controls, so that each of them takes it.
    if (layout_.font.IsOk())
        client_->SetFont(layout_.font);
    createControls();
    setTabOrder();
    nameControlsForScreenReaders(*this);
    SetClientSize(twipsSize(this, 8415, 7320, layout_.scale));
    Centre();
    Bind(wxEVT_SIZE, &Form1::centreWithFrame, this);
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown())
            fitLabelsToCaptions();
    });
}

void Form1::createControls()
{
    wxWindow* const p = client_;
    const double scale = layout_.scale;
    const auto at = [p, scale](int left, int top) { return twipsPoint(p, left, top, scale); };
    const auto size = [p, scale](int width, int height) {
        return twipsSize(p, width, height, scale);
    };
    // Places inside the frame are measured from its corner, but the toolkit
    // puts the frame's children in the area under its caption.
    wxPoint frameInset;
    const auto button = [&](wxWindow* parent, const wxString& caption, int left, int top,
                            int width, int height, bool enabled) {
        const wxPoint inset = parent == p ? wxPoint() : frameInset;
        auto* b = new wxButton(parent, wxID_ANY, caption,
                               twipsPoint(parent, left, top, scale) - inset,
                               twipsSize(parent, width, height, scale));
        b->Enable(enabled);
        return b;
    };
    const auto label = [&](const wxString& caption, int left, int top) {
        auto* l = new wxStaticText(p, wxID_ANY, caption, at(left, top));
        l->SetForegroundColour(captionGrey);
        return l;
    };

    // Creation order is the stacking order: the frame goes before Exit so
    // that Exit, which lies over the frame, is drawn on top of it.
    list1_ = new ListBox(p, wxID_ANY, at(2760, 5640), size(3495, 1470));
    frame1_ = new wxStaticBox(p, wxID_ANY, "Open", at(6720, 4440), size(1575, 2655));
    frame1_->SetBackgroundColour(frameOlive);
    frame1_->SetForegroundColour(captionGrey);
    frame1_->GetBordersForSizer(&frameInset.y, &frameInset.x);
    command4_ = button(frame1_, wxString::FromUTF8("読込"), 240, 360, 1095, 495, true);
    command5_ = button(frame1_, wxString::FromUTF8("開く"), 240, 1080, 1095, 495, false);
    text1_ = new wxTextCtrl(p, wxID_ANY, wxString(), at(240, 360), size(4575, 375));
    selectOnlyWithTheFocus(*text1_);
    command1_ = button(p, wxString::FromUTF8("追加"), 7440, 360, 855, 375, false);
    command2_ = button(p, wxString::FromUTF8("保存"), 6600, 840, 1695, 375, false);
    command3_ = button(p, wxString::FromUTF8("終了"), 6960, 6240, 1095, 495, true);
    webBrowser1_ = std::make_unique<BrowserPane>(p, at(240, 1560), size(6015, 3135));
    webBrowser1_->setErrorReport([this](const wxString& message) { showError(message); });
    command6_ = button(p, wxString::FromUTF8("登録消去"), 6600, 1800, 1695, 375, false);
    label1_[0] = label(wxString::FromUTF8("登録ＵＲＬまたはローカルパス"), 240, 120);
    text2_ = new AddressHolder(p, "Text2", at(840, 6360), size(4335, 270));
    text2_->Hide();
    command7_ = button(p, wxString::FromUTF8("参照"), 6600, 360, 855, 375, false);
    list2_ = new ListBox(p, wxID_ANY, at(240, 5640), size(1095, 1470));
    dtPicker1_ = new DatePicker(p, at(6600, 2280), size(1695, 255));
    // Drawn for a picker of one short line; the toolkit's date box needs
    // more height than that to show its text whole, and there is room
    // below it.
    wxSize pickerSize = dtPicker1_->GetSize();
    pickerSize.IncTo(wxSize(-1, dtPicker1_->GetBestSize().y));
    dtPicker1_->SetSize(pickerSize);
    label2_[0] = label(wxString::FromUTF8("タイトル"), 240, 840);
    text3_ = new wxTextCtrl(p, wxID_ANY, wxString(), at(240, 1080), size(1575, 375));
    selectOnlyWithTheFocus(*text3_);
    list3_ = new ListBox(p, wxID_ANY, at(1320, 5640), size(1455, 1470));
    label1_[1] = label(wxString::FromUTF8(addressListHeading), 2880, 5400);
    label2_[1] = label(wxString::FromUTF8("タイトル"), 1440, 5400);
    label3_ = label(wxString::FromUTF8("登録日"), 360, 5400);
    command8_ = button(p, wxString::FromUTF8("選択削除"), 2880, 4920, 1095, 375, true);
    command9_ = button(p, wxString::FromUTF8("選択削除"), 1560, 4920, 1095, 375, true);
    command10_ = button(p, wxString::FromUTF8("選択削除"), 240, 4920, 1095, 375, true);
    // The picture grows with the layout, so it keeps its place's size.
    const wxSize imageSize(static_cast<int>(std::lround(480 * scale / 15.0)),
                           static_cast<int>(std::lround(480 * scale / 15.0)));
    image1_ = new wxStaticBitmap(p, wxID_ANY, housePicture(imageSize), at(7320, 3000),
                                 size(480, 480));
}

// A label takes its caption's size when it is made, but GTK measures it in
// a font set on it only once the window is shown: size it again then.
void Form1::fitLabelsToCaptions()
{
    for (wxStaticText* label : {label1_[0], label1_[1], label2_[0], label2_[1], label3_}) {
        label->InvalidateBestSize();
        label->SetSize(label->GetBestSize());
    }
}

// Until the window manager has framed the window, its size is the client
// area's, and a window centred by that comes out half a title bar low. The
// toolkit learns the frame before it maps the window, and tells of it as a
// change of size: centre once more then, frame and all.
void Form1::centreWithFrame(wxSizeEvent& event)
{
    event.Skip();
    if (GetSize() == GetClientSize())
        return;
    Unbind(wxEVT_SIZE, &Form1::centreWithFrame, this);
    Centre();
}

void Form1::setTabOrder()
{
    // Tab visits the controls as their tab indexes run, address list first:
    // List1, Text1, Add, Save, Exit, the pane, Load, Open (in the frame),
    // Erase, Browse, List2, the picker, Text3, List3 and the three deletes.
    frame1_->MoveAfterInTabOrder(&webBrowser1_->view());
}

}  // namespace parlune
