#pragma once

#include <array>
#include <functional>
#include <memory>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "browser/BrowserPane.h"
#include "browser/FileDialog.h"
#include "register/ListBox.h"
#include "shell/DatePicker.h"
#include "shell/Twips.h"

namespace parlune {

// The main window: the input boxes for a new registration, the three lists
// of the register, the browser pane and the buttons of every command.
//
// Commands reach the controls through these accessors, named as the
// controls are. The window has a fixed layout and handles no resize.
class Form1 final : public wxFrame {
public:
    explicit Form1(std::unique_ptr<FileDialog> commonDialog = std::make_unique<OpenFileDialog>());

    wxTextCtrl& Text1() const { return *text1_; }  // address box
    wxTextCtrl& Text2() const { return *text2_; }  // selected-address holder, never shown
    wxTextCtrl& Text3() const { return *text3_; }  // title box

    ListBox& List1() const { return *list1_; }  // addresses
    ListBox& List2() const { return *list2_; }  // dates
    ListBox& List3() const { return *list3_; }  // titles

    wxButton& Command1() const { return *command1_; }    // Add
    wxButton& Command2() const { return *command2_; }    // Save
    wxButton& Command3() const { return *command3_; }    // Exit
    wxButton& Command4() const { return *command4_; }    // Load
    wxButton& Command5() const { return *command5_; }    // Open
    wxButton& Command6() const { return *command6_; }    // Erase
    wxButton& Command7() const { return *command7_; }    // Browse
    wxButton& Command8() const { return *command8_; }    // delete the selected address
    wxButton& Command9() const { return *command9_; }    // delete the selected title
    wxButton& Command10() const { return *command10_; }  // delete the selected date

    DatePicker& DTPicker1() const { return *dtPicker1_; }
    BrowserPane& WebBrowser1() { return *webBrowser1_; }
    FileDialog& CommonDialog1() { return *commonDialog1_; }

    wxStaticText& Label1(int index) const { return *label1_.at(index); }
    wxStaticText& Label2(int index) const { return *label2_.at(index); }
    wxStaticText& Label3() const { return *label3_; }
    wxStaticBox& Frame1() const { return *frame1_; }
    wxStaticBitmap& Image1() const { return *image1_; }

    wxPanel& client() const { return *client_; }
    // How much the layout is grown for the desktop font (1 as drawn).
    double layoutScale() const { return layout_.scale; }

    // Tells the user of a failure they must know about, once, in a message
    // box; tests put a recorder in its place.
    void showError(const wxString& message) const { showError_(message); }
    void setErrorDisplay(std::function<void(const wxString&)> display) { showError_ = std::move(display); }

private:
    void createControls();
    void setTabOrder();
    void fitLabelsToCaptions();
    void centreWithFrame(wxSizeEvent& event);

    wxPanel* client_;
    const LayoutFit layout_;
    std::array<wxStaticText*, 2> label1_{};
    std::array<wxStaticText*, 2> label2_{};
    wxStaticText* label3_ = nullptr;
    wxTextCtrl* text1_ = nullptr;
    wxTextCtrl* text2_ = nullptr;
    wxTextCtrl* text3_ = nullptr;
    ListBox* list1_ = nullptr;
    ListBox* list2_ = nullptr;
    ListBox* list3_ = nullptr;
    wxButton* command1_ = nullptr;
    wxButton* command2_ = nullptr;
    wxButton* command3_ = nullptr;
    wxButton* command4_ = nullptr;
    wxButton* command5_ = nullptr;
    wxButton* command6_ = nullptr;
    wxButton* command7_ = nullptr;
    wxButton* command8_ = nullptr;
    wxButton* command9_ = nullptr;
    wxButton* command10_ = nullptr;
    DatePicker* dtPicker1_ = nullptr;
    wxStaticBox* frame1_ = nullptr;
    wxStaticBitmap* image1_ = nullptr;
    std::unique_ptr<BrowserPane> webBrowser1_;
    std::unique_ptr<FileDialog> commonDialog1_;
    std::function<void(const wxString&)> showError_;
};

}  // namespace parlune
