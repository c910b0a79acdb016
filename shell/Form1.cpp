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

// Load and Open are placed within the frame; labels take their caption's
// size. Captions are UTF-8.
struct ControlPlace {
    const char* caption;
    int left, top, width, height;
};

namespace place {
//                                 caption                                left   top width height
constexpr ControlPlace Label1[] = {{"登録ＵＲＬまたはローカルパス",        240,  120,    0,    0},
                                   {"登録ＵＲＬまたはローカルパス（選択）", 2880, 5400,    0,    0}};
constexpr ControlPlace Text1       {"",                                    240,  360, 4575,  375};
constexpr ControlPlace Command7    {"参照",                               6600,  360,  855,  375};
constexpr ControlPlace Command1    {"追加",                               7440,  360,  855,  375};
constexpr ControlPlace Label2[] = {{"タイトル",                            240,  840,    0,    0},
                                   {"タイトル",                           1440, 5400,    0,    0}};
constexpr ControlPlace Command2    {"保存",                               6600,  840, 1695,  375};
constexpr ControlPlace Text3       {"",                                    240, 1080, 1575,  375};
constexpr ControlPlace WebBrowser1 {"",                                    240, 1560, 6015, 3135};
constexpr ControlPlace Command6    {"登録消去",                           6600, 1800, 1695,  375};
constexpr ControlPlace DTPicker1   {"",                                   6600, 2280, 1695,  255};
constexpr ControlPlace Image1      {"",                                   7320, 3000,  480,  480};
constexpr ControlPlace Frame1      {"Open",                               6720, 4440, 1575, 2655};
constexpr ControlPlace Command4    {"読込",                                240,  360, 1095,  495};
constexpr ControlPlace Command5    {"開く",                                240, 1080, 1095,  495};
constexpr ControlPlace Command3    {"終了",                               6960, 6240, 1095,  495};
constexpr ControlPlace Command10   {"選択削除",                            240, 4920, 1095,  375};
constexpr ControlPlace Command9    {"選択削除",                           1560, 4920, 1095,  375};
constexpr ControlPlace Command8    {"選択削除",                           2880, 4920, 1095,  375};
constexpr ControlPlace Label3      {"登録日",                              360, 5400,    0,    0};
constexpr ControlPlace List2       {"",                                    240, 5640, 1095, 1470};
constexpr ControlPlace List3       {"",                                   1320, 5640, 1455, 1470};
constexpr ControlPlace List1       {"",                                   2760, 5640, 3495, 1470};
constexpr ControlPlace Text2       {"Text2",                               840, 6360, 4335,  270};
}  // namespace place

wxString captionOf(const ControlPlace& control) { return wxString::FromUTF8(control.caption); }

wxPoint pointOf(wxWindow* parent, const ControlPlace& control, double scale)
{
    return twipsPoint(parent, control.left, control.top, scale);
}

wxSize sizeOf(wxWindow* parent, const ControlPlace& control, double scale)
{
    return twipsSize(parent, control.width, control.height, scale);
}

// The inset is taken off the place, which is measured from the parent's corner.
wxButton* makeButton(wxWindow* parent, const ControlPlace& control, double scale, wxPoint inset,
                     bool enabled)
{
    auto* button = new wxButton(parent, wxID_ANY, captionOf(control),
                                pointOf(parent, control, scale) - inset,
                                sizeOf(parent, control, scale));
    button->Enable(enabled);
    return button;
}

wxStaticText* makeLabel(wxWindow* parent, const ControlPlace& control, double scale)
{
    auto* label =
        new wxStaticText(parent, wxID_ANY, captionOf(control), pointOf(parent, control, scale));
    label->SetForegroundColour(captionGrey);
    return label;
}

// The picture grows with the layout, so it keeps its place's size.
wxStaticBitmap* makeImage(wxWindow* parent, const ControlPlace& control, double scale)
{
    const wxSize pictureSize(static_cast<int>(std::lround(control.width * scale / 15.0)),
                             static_cast<int>(std::lround(control.height * scale / 15.0)));
    return new wxStaticBitmap(parent, wxID_ANY, housePicture(pictureSize),
                              pointOf(parent, control, scale), sizeOf(parent, control, scale));
}

// Drawn for a picker of one short line; the toolkit's date box needs more
// height than that to show its text whole, and there is room below it.
void growToShowItsText(DatePicker& picker)
{
    wxSize pickerSize = picker.GetSize();
    pickerSize.IncTo(wxSize(-1, picker.GetBestSize().y));
    picker.SetSize(pickerSize);
}

}  // namespace

Form1::Form1(std::unique_ptr<FileDialog> commonDialog)
    : wxFrame(nullptr, wxID_ANY, "Parlune Ver1.0", wxDefaultPosition, wxDefaultSize, windowStyle)
    , client_(new wxPanel(this))
    // Every caption is set in the desktop font; a Japanese one shows the
    // height of its line.
    , layout_(fitLayout(*client_, captionOf(place::Label1[1])))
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
    const auto at = [p, scale](const ControlPlace& control) { return pointOf(p, control, scale); };
    const auto size = [p, scale](const ControlPlace& control) { return sizeOf(p, control, scale); };
    const auto button = [p, scale](const ControlPlace& control, bool enabled) {
        return makeButton(p, control, scale, wxPoint(), enabled);
    };
    const auto label = [p, scale](const ControlPlace& control) {
        return makeLabel(p, control, scale);
    };
    constexpr bool enabled = true;
    constexpr bool disabled = false;

    // Creation order is the stacking order: the frame goes before Exit so
    // that Exit, which lies over the frame, is drawn on top of it.
    list1_ = new ListBox(p, wxID_ANY, at(place::List1), size(place::List1));
    frame1_ = new wxStaticBox(p, wxID_ANY, captionOf(place::Frame1), at(place::Frame1),
                              size(place::Frame1));
    frame1_->SetBackgroundColour(frameOlive);
    frame1_->SetForegroundColour(captionGrey);
    // Places inside the frame are measured from its corner, but GTK puts the
    // frame's children in the area under its caption; Windows, from the corner.
    wxPoint frameInset;
#ifdef __WXGTK__
    frame1_->GetBordersForSizer(&frameInset.y, &frameInset.x);
#endif
    command4_ = makeButton(frame1_, place::Command4, scale, frameInset, enabled);
    command5_ = makeButton(frame1_, place::Command5, scale, frameInset, disabled);
    text1_ = new wxTextCtrl(p, wxID_ANY, wxString(), at(place::Text1), size(place::Text1));
    selectOnlyWithTheFocus(*text1_);
    command1_ = button(place::Command1, disabled);
    command2_ = button(place::Command2, disabled);
    command3_ = button(place::Command3, enabled);
    webBrowser1_ =
        std::make_unique<BrowserPane>(p, at(place::WebBrowser1), size(place::WebBrowser1));
    webBrowser1_->setErrorReport([this](const wxString& message) { showError(message); });
    command6_ = button(place::Command6, disabled);
    label1_[0] = label(place::Label1[0]);
    text2_ = new AddressHolder(p, captionOf(place::Text2), at(place::Text2), size(place::Text2));
    text2_->Hide();
    command7_ = button(place::Command7, disabled);
    list2_ = new ListBox(p, wxID_ANY, at(place::List2), size(place::List2));
    dtPicker1_ = new DatePicker(p, at(place::DTPicker1), size(place::DTPicker1));
    growToShowItsText(*dtPicker1_);
    label2_[0] = label(place::Label2[0]);
    text3_ = new wxTextCtrl(p, wxID_ANY, wxString(), at(place::Text3), size(place::Text3));
    selectOnlyWithTheFocus(*text3_);
    list3_ = new ListBox(p, wxID_ANY, at(place::List3), size(place::List3));
    label1_[1] = label(place::Label1[1]);
    label2_[1] = label(place::Label2[1]);
    label3_ = label(place::Label3);
    command8_ = button(place::Command8, enabled);
    command9_ = button(place::Command9, enabled);
    command10_ = button(place::Command10, enabled);
    image1_ = makeImage(p, place::Image1, scale);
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
