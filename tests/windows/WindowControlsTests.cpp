#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>

#include "WindowEvents.h"
#include "register/ListBox.h"
#include "shell/DatePicker.h"

namespace parlune::test {
namespace {

// A shown frame holding the control under test, as the main window holds it.
class ShownFrame : public testing::Test {
protected:
    ShownFrame() : frame_(new wxFrame(nullptr, wxID_ANY, "controls", wxPoint(40, 40), wxSize(480, 360)))
    {
        panel_ = new wxPanel(frame_);
    }
    ~ShownFrame() override { frame_->Destroy(); }

    void show()
    {
        frame_->Show();
        frame_->Raise();
        waitUntil([this] { return frame_->IsShownOnScreen(); });
    }

    wxFrame* frame_;
    wxPanel* panel_;
};

class WindowsListBox : public ShownFrame {
protected:
    WindowsListBox() : list_(new ListBox(panel_, wxID_ANY, wxPoint(20, 20), wxSize(240, 100)))
    {
        list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) { told_.push_back(event.GetInt()); });
    }

    void fill(int rows)
    {
        for (int row = 0; row < rows; ++row)
            list_->append("行 " + std::to_string(row) + " http://example.jp/日本語");
    }

    wxRect rowArea(long row) const
    {
        wxRect area;
        EXPECT_TRUE(list_->GetItemRect(row, area));
        return area;
    }

    ListBox* list_;
    std::vector<int> told_;
};

TEST_F(WindowsListBox, ShowsItsItemsAsRowsOfTheSystemsListView)
{
    fill(3);
    show();
    EXPECT_EQ(list_->count(), 3u);
    EXPECT_EQ(list_->GetItemCount(), 3);
    EXPECT_EQ(list_->GetItemText(1), wxString::FromUTF8("行 1 http://example.jp/日本語"));

    list_->removeAt(0);
    EXPECT_EQ(list_->GetItemCount(), 2);
    EXPECT_EQ(list_->GetItemText(0), wxString::FromUTF8("行 1 http://example.jp/日本語"));

    ItemList loaded;
    for (const char* text : {"一", "二", "三", "四"})
        loaded.append(text);
    list_->assign(std::move(loaded));
    EXPECT_EQ(list_->GetItemCount(), 4);
    EXPECT_EQ(list_->GetItemText(3), wxString::FromUTF8("四"));

    list_->clear();
    EXPECT_EQ(list_->GetItemCount(), 0);
}

// Rows fill the list's client area from its top, the first one whole, and
// stay as wide as it when a scroll bar comes.
TEST_F(WindowsListBox, RowsAreAsWideAsTheClientAreaAndTheFirstIsWhole)
{
    fill(2);
    show();
    const wxSize client = list_->GetClientSize();
    const wxRect first = rowArea(0);
    EXPECT_GE(first.GetTop(), 0);
    EXPECT_LE(first.GetBottom(), client.y);
    EXPECT_GT(first.GetHeight(), 0);
    EXPECT_EQ(list_->GetColumnWidth(0), client.x);

    fill(40);  // more than the list shows: a vertical scroll bar comes
    waitUntil([this, client] { return list_->GetClientSize().x < client.x; });
    EXPECT_LT(list_->GetClientSize().x, client.x);
    EXPECT_EQ(list_->GetColumnWidth(0), list_->GetClientSize().x);
    EXPECT_EQ(list_->GetCountPerPage(), client.y / first.GetHeight());
}

TEST_F(WindowsListBox, TellsTheUsersClickAndNotTheProgramsSelection)
{
    fill(3);
    show();
    list_->select(0);
    EXPECT_EQ(list_->selectedIndex(), 0u);

    const wxRect second = rowArea(1);
    clickAt(*list_, wxPoint(second.GetLeft() + 10, second.GetTop() + second.GetHeight() / 2));
    ASSERT_TRUE(waitUntil([this] { return !told_.empty(); }));
    // The program's select(0) came first and told no one.
    EXPECT_EQ(told_, std::vector<int>{1});
    EXPECT_EQ(list_->selectedIndex(), 1u);

    list_->select(std::nullopt);
    EXPECT_FALSE(list_->selectedIndex());
    list_->select(2);
    list_->removeAt(0);  // the rows moved: nothing stays chosen
    EXPECT_FALSE(list_->selectedIndex());
    EXPECT_EQ(told_.size(), 1u);
}

class WindowsDatePicker : public ShownFrame {
protected:
    WindowsDatePicker() : picker_(new DatePicker(panel_, wxPoint(20, 20), wxSize(160, -1))) {}
    DatePicker* picker_;
};

TEST_F(WindowsDatePicker, OpensOnTheTwelfthOfJuly2001AndWritesItAsAddDoes)
{
    show();
    EXPECT_EQ(picker_->date(), (CalendarDate{2001, 7, 12}));
    // ctest runs these in ja_JP.
    EXPECT_EQ(picker_->dateText().utf8_string(), "2001/07/12");
    EXPECT_TRUE(picker_->HasFlag(wxDP_DROPDOWN));
}

TEST_F(WindowsDatePicker, RangesFrom1601To9999AndRefusesWhatIsOutside)
{
    wxDateTime lowest, highest;
    ASSERT_TRUE(picker_->GetRange(&lowest, &highest));
    EXPECT_EQ(lowest.FormatISODate(), "1601-01-01");
    EXPECT_EQ(highest.FormatISODate(), "9999-12-31");

    picker_->choose({9999, 12, 31});
    EXPECT_EQ(picker_->dateText().utf8_string(), "9999/12/31");
    picker_->choose({1600, 12, 31});

    EXPECT_EQ(picker_->date(), (CalendarDate{9999, 12, 31}));
    // Wine's calendar starts at 14 September 1752, the first Gregorian day
    // in Britain's calendar, and hangs on an earlier one: not chosen here.
    picker_->choose({1752, 9, 14});
    EXPECT_EQ(picker_->dateText().utf8_string(), "1752/09/14");
}

// The picker shows dates in the form Add writes them, whatever the order of
// their parts and the marks between.
TEST(WindowsDatePickerFormat, IsTheFormAddWritesInTheSystemsWords)
{
    EXPECT_EQ(pickerFormat("ja_JP"), "yyyy'/'MM'/'dd");
    EXPECT_EQ(pickerFormat("en_US"), "MM'/'dd'/'yyyy");
    EXPECT_EQ(pickerFormat("de_DE"), "dd'.'MM'.'yyyy");
}

}  // namespace
}  // namespace parlune::test
