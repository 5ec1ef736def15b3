#include "WindowRegistry.h"

#include "SharedToolkit.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>

// The register of windows by id, with real windows under one frame. Needs a
// display (run it under a virtual X server).

namespace
{

class RegistryApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

class GuiEnvironment : public vlx_test::DisplayEnvironment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(vlx_test::DisplayToolkitStarted());
        InitWindowRegistry();
    }
};
::testing::Environment* const WindowRegistryEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

class WindowRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, "registry"); }
    void TearDown() override { frame->Destroy(); }

    // A window under the frame, entered under its id.
    wxWindow* Registered(wxWindow* parent, int id)
    {
        auto* window = new wxPanel(parent, id);
        RegisterWindow(window);
        return window;
    }
    // Deleted the way the kit's controls go: each window, its children
    // too, out of the register before it is torn down.
    static void Unregister(wxWindow* window)
    {
        for (wxWindow* child : window->GetChildren())
            Unregister(child);
        UnregisterWindow(window);
    }
    static void Delete(wxWindow* window)
    {
        Unregister(window);
        delete window;
    }

    wxFrame* frame = nullptr;
};

TEST_F(WindowRegistryTest, LookupsByIdAtTheEdgesOfTheRangeAndBeside)
{
    struct Case
    {
        const char* what;
        int id;          // 0 in the table means "an id the toolkit picks"
        bool registered; // RegisterWindow was called
        bool byLookup;   // LookupWindow finds it
        bool bySearch;   // LookupWindowOrSearch finds it
    };
    const Case cases[] = {
        {"first slot", 3500, true, true, true},
        {"last slot", 8663, true, true, true},
        {"below the slots", 3499, true, true, true},
        {"above the slots", 8664, true, true, true},
        {"dialog OK", 5100, true, false, true},
        {"dialog Cancel", 5101, true, false, true},
        {"range id never registered", 7001, false, false, true},
        {"other id never registered", 9001, false, false, true},
        {"id chosen by the toolkit", 0, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* window = new wxPanel(frame, c.id == 0 ? wxID_ANY : c.id);
        const int id = window->GetId();
        if (c.id == 0)
        {
            EXPECT_LT(id, 0);
        }
        if (c.registered)
            RegisterWindow(window);
        EXPECT_EQ(LookupWindow(id), c.byLookup ? window : nullptr);
        EXPECT_EQ(LookupWindowOrSearch(id), c.bySearch ? window : nullptr);
        Delete(window);
        EXPECT_EQ(LookupWindow(id), nullptr);
        EXPECT_EQ(LookupWindowOrSearch(id), nullptr);
    }
    EXPECT_EQ(LookupWindow(0), nullptr);
    EXPECT_EQ(LookupWindow(7002), nullptr);
    EXPECT_EQ(LookupWindowOrSearch(7002), nullptr);
    EXPECT_EQ(LookupWindow(90002), nullptr);
}

TEST_F(WindowRegistryTest, TheLaterOfTwoRegistrationsWinsAndEitherDeletionClearsTheId)
{
    for (const int id : {6000, 9000})
    {
        for (const bool deleteLater : {true, false})
        {
            SCOPED_TRACE(testing::Message()
                         << "id " << id << (deleteLater ? ", later deleted" : ", earlier deleted"));
            wxWindow* earlier = Registered(frame, id);
            wxWindow* later = Registered(frame, id);
            EXPECT_EQ(LookupWindow(id), later);
            Delete(deleteLater ? later : earlier);
            EXPECT_EQ(LookupWindow(id), nullptr);
            RegisterWindow(deleteLater ? earlier : later);
            EXPECT_NE(LookupWindow(id), nullptr);
            Delete(deleteLater ? earlier : later);
            EXPECT_EQ(LookupWindow(id), nullptr);
        }
    }
}

TEST_F(WindowRegistryTest, ADetachedPaletteLeavesItsIdsToTheNewOne)
{
    // The old palette: a panel in the range with a control in the range and
    // a nested one outside it.
    wxWindow* oldPalette = Registered(frame, 3601);
    wxWindow* oldField = Registered(oldPalette, 6000);
    Registered(oldField, 9000);

    DetachWindowIds(oldPalette);
    for (const int id : {3601, 6000, 9000})
        EXPECT_EQ(LookupWindow(id), nullptr) << id;

    wxWindow* newPalette = Registered(frame, 3601);
    wxWindow* newField = Registered(newPalette, 6000);
    wxWindow* newInner = Registered(newField, 9000);

    // The old windows go, deepest first, as the toolkit deletes them.
    Delete(oldPalette);
    EXPECT_EQ(LookupWindow(3601), newPalette);
    EXPECT_EQ(LookupWindow(6000), newField);
    EXPECT_EQ(LookupWindow(9000), newInner);

    // The new palette's own deletion clears its entries as usual.
    Delete(newPalette);
    for (const int id : {3601, 6000, 9000})
        EXPECT_EQ(LookupWindow(id), nullptr) << id;
}

TEST_F(WindowRegistryTest, ADetachNeverClearsAnotherWindowsEntry)
{
    for (const int id : {6000, 9000})
    {
        SCOPED_TRACE(id);
        wxWindow* oldPalette = new wxPanel(frame, wxID_ANY);
        wxWindow* oldField = Registered(oldPalette, id);
        // The newer window took the id before the old one was detached.
        wxWindow* newField = Registered(frame, id);

        DetachWindowIds(oldPalette);
        EXPECT_EQ(LookupWindow(id), newField);
        Delete(oldField);
        EXPECT_EQ(LookupWindow(id), newField);
        delete oldPalette;
        Delete(newField);
        EXPECT_EQ(LookupWindow(id), nullptr);
    }
}

TEST_F(WindowRegistryTest, AWindowDetachedThenRegisteredAgainIsLiveAgain)
{
    wxWindow* field = Registered(frame, 6100);
    DetachWindowIds(field);
    EXPECT_EQ(LookupWindow(6100), nullptr);
    RegisterWindow(field);
    EXPECT_EQ(LookupWindow(6100), field);
    Delete(field);
    EXPECT_EQ(LookupWindow(6100), nullptr);
}

} // namespace
