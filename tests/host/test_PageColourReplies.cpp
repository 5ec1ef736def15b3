// The engine's answer to a page-colour request reaches the interactive
// job's cache, and the views are redrawn only when it brought news.

#include "CProstredi.h"
#include "CSkupMont.h"
#include "EngineEvents.h"
#include "EngineReply.h"
#include "LengthUnit.h"
#include "PageColourReplies.h"
#include "StringIntBarvy.h"

#include <gtest/gtest.h>

namespace
{

TEST(PageColourReplies, AnswerGoesIntoTheInteractiveJob)
{
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    int redraws = 0;
    host::EngineEventServices services;
    services.interactiveController = [&]() -> CProstredi* { return &controller; };
    services.requestRedraw = [&] { ++redraws; };
    host::SetEngineEventServices(services);
    host::InstallPageColourReplies();

    const auto reply = [](const char* ink)
    {
        auto answer = new StringIntBarvy(wxS("/m/badge.pdf"), 2);
        answer->colours.entries.Add(Barva(wxString::FromUTF8(ink), 0.0, 0.3, 0.9, 0.0, 1.0));
        host::HandleEngineEvent(ReplyPageBoxes, InteractiveRequestor, 0, wxString(), answer);
    };
    controller.GetJob()->pagecolours.GetPending().Add(wxS("/m/badge.pdf"), 2);
    reply("Amber");
    const Barvy& stored = controller.GetJob()->pagecolours.GetColours(wxS("/m/badge.pdf"), 2);
    EXPECT_GE(stored.FindByName(wxS("Amber")), 0);
    EXPECT_EQ(controller.GetJob()->pagecolours.GetPending().GetCount(), 0u);
    EXPECT_EQ(redraws, 1);

    // The same inks again: nothing new to draw.
    reply("Amber");
    EXPECT_EQ(redraws, 1);
    host::SetEngineEventServices(host::EngineEventServices());
}

} // namespace
