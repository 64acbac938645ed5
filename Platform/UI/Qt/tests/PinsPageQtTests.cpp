// Offscreen: the Pins page in the manager window through the Qt backend, with two decks and four
// pins. The page draws its section titles; a row dragged with the mouse onto another deck's
// header moves its pin there.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "PinUI/AppIconCache.hpp"
#include "PinUI/DeckSectionHeader.hpp"
#include "PinUI/FrozenTimeFormat.hpp"
#include "PinUI/ManagerWindowController.hpp"
#include "PinUI/PinInlineTitleField.hpp"
#include "PinUI/PinListColumnView.hpp"
#include "PinUI/PinListView.hpp"
#include "PinUI/SymbolSet.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/UI/Qt/QtDeclarativeView.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"
#include "Platform/UI/testing/FakeFileIcons.hpp"

namespace zelvora::ui::qt {
namespace {

using testing::QtTestUi;
using zelvora::testing::capturePin;
using zelvora::testing::deck;
using zelvora::testing::inDeck;

struct ShownPinsPage {
  ShownPinsPage() {
    ui.symbols.add(pinSymbolNames());
    ManagerActions actions;
    actions.moveToDeck = [this](PinID pin, std::optional<PinDeckID> target) { moves.emplace_back(pin, target); };
    actions.rename = [this](PinID pin, const std::string& title) { renames.emplace_back(pin, title); };
    model.setActions(std::move(actions));
    model.setDecks({work, home});
    std::vector<PinRow> rows;
    for (const PinSpec& spec : pins) rows.emplace_back(spec, false);
    model.setRows(std::move(rows));
    controller = std::make_unique<ManagerWindowController>(
        *ui.context, model, l10n, foundation::UserDefaults::inMemory(), withPinsPage(page),
        [this](const Window& window, const std::shared_ptr<View>& view, DeclarativeHost& host) {
          bodies.push_back(showDeclarativeBody(ui.backend, window, view, host));
        });
    controller->show(ManagerPage::pins);
    ui.env.runUntilIdle();
    QCoreApplication::processEvents();
  }
  ~ShownPinsPage() {
    if (auto window = controller->hostWindow()) window->close();
    controller.reset();
    ui.env.runUntilIdle();
  }

  // The page's widget and where a node of it lies there.
  QtDeclarativeView& pageView() const { return *bodies.at(1); }
  QPoint centreOf(const std::string& id) const {
    const LaidOutNode* laid = pageView().host().layout().find(id);
    EXPECT_TRUE(laid) << id;
    return laid ? QPoint(int(laid->frame.midX()), int(laid->frame.midY())) : QPoint();
  }

  QtTestUi ui;
  desktop::Sim desktop{1};
  ui::testing::FakeFileIcons fileIcons;
  AppIconCache icons{*ui.context, desktop, fileIcons};
  L10n l10n{std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR),
            [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }};
  FrozenTimeFormat times{"UTC"};
  ManagerModel model{ui.context->observation(), l10n};
  PinListView page{*ui.context, model, l10n, icons, times};
  PinDeck work = deck("Work");
  PinDeck home = deck("Home");
  std::vector<PinSpec> pins{inDeck(capturePin("Mail"), work.id), inDeck(capturePin("Notes"), work.id),
                            inDeck(capturePin("Music"), home.id), capturePin("Maps")};
  std::unique_ptr<ManagerWindowController> controller;
  std::vector<QtDeclarativeView*> bodies;
  std::vector<std::pair<PinID, std::optional<PinDeckID>>> moves;
  std::vector<std::pair<PinID, std::string>> renames;
};

// How many pixels of `area` differ from its top-left pixel: text drawn there makes many.
int inkIn(const QImage& picture, const Rect& area) {
  const QColor ground = picture.pixelColor(int(area.minX()), int(area.minY()));
  int ink = 0;
  for (int y = int(area.minY()); y < int(area.maxY()); ++y) {
    for (int x = int(area.minX()); x < int(area.maxX()); ++x) ink += picture.pixelColor(x, y) != ground;
  }
  return ink;
}

TEST(PinsPageQtTests, thePageDrawsItsSectionTitlesBesideTheDetail) {
  ShownPinsPage shown;
  ASSERT_EQ(shown.bodies.size(), 2u);
  const QImage picture = shown.pageView().grab().toImage();
  const LaidOutNode& body = shown.pageView().host().layout();
  for (const std::string& section : {shown.work.id.description(), shown.home.id.description(), std::string("other")}) {
    const LaidOutNode* header = body.find(PinListColumnView::headerId(section));
    ASSERT_TRUE(header) << section;
    const LaidOutNode* title = header->find(DeckSectionHeader::titleId);
    ASSERT_TRUE(title);
    EXPECT_GT(inkIn(picture, title->frame), 20) << section;
  }
  for (const PinSpec& pin : shown.pins) EXPECT_TRUE(body.find(PinListColumnView::rowId(pin.id))) << pin.title;
  const LaidOutNode* list = body.find(PinListView::listPaneIdentifier);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->frame.width(), 260);
}

TEST(PinsPageQtTests, aRowDraggedOntoAnotherDecksHeaderMovesItsPinThere) {
  ShownPinsPage shown;
  QtDeclarativeView& view = shown.pageView();
  const PinSpec& notes = shown.pins[1];
  const QPoint from = shown.centreOf(PinListColumnView::rowId(notes.id));
  const QPoint onto = shown.centreOf(PinListColumnView::headerId(shown.home.id.description()));
  QTest::mousePress(&view, Qt::LeftButton, {}, from);
  QTest::mouseMove(&view, from + QPoint(0, 20));
  QTest::mouseMove(&view, onto);
  shown.ui.env.runUntilIdle();
  EXPECT_TRUE(view.host().isTargeted(PinListColumnView::headerId(shown.home.id.description())));
  QTest::mouseRelease(&view, Qt::LeftButton, {}, onto);
  shown.ui.env.runUntilIdle();
  ASSERT_EQ(shown.moves.size(), 1u);
  EXPECT_EQ(shown.moves[0].first, notes.id);
  EXPECT_EQ(shown.moves[0].second, shown.home.id);
  EXPECT_FALSE(view.host().isTargeted(PinListColumnView::headerId(shown.home.id.description())));
  EXPECT_EQ(shown.model.selectedPinID(), shown.pins[0].id) << "the drag selected nothing";
}

TEST(PinsPageQtTests, draggingTheDividerWithTheMouseWidensTheList) {
  ShownPinsPage shown;
  QtDeclarativeView& view = shown.pageView();
  const QPoint grip = shown.centreOf(PinListView::dividerId);
  QTest::mousePress(&view, Qt::LeftButton, {}, grip);
  QTest::mouseMove(&view, grip + QPoint(40, 0));
  QTest::mouseRelease(&view, Qt::LeftButton, {}, grip + QPoint(40, 0));
  shown.ui.env.runUntilIdle();
  QCoreApplication::processEvents();
  EXPECT_EQ(view.host().layout().find(PinListView::listPaneIdentifier)->frame.width(), 300);
}

TEST(PinsPageQtTests, clickingTheTitleTypingAndReturnRenamesThePinOnce) {
  ShownPinsPage shown;
  QtDeclarativeView& view = shown.pageView();
  QTest::mouseClick(&view, Qt::LeftButton, {}, shown.centreOf(PinInlineTitleField::labelId));
  shown.ui.env.runUntilIdle();
  QCoreApplication::processEvents();
  auto* field = qobject_cast<QLineEdit*>(view.controlFor(PinInlineTitleField::fieldId));
  ASSERT_TRUE(field);
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(field->selectedText(), QStringLiteral("pin")) << "the title, selected, so typing replaces it";
  QTest::keyClicks(field, QStringLiteral("Inbox"));
  QTest::keyClick(field, Qt::Key_Return);
  shown.ui.env.runUntilIdle();
  QCoreApplication::processEvents();
  ASSERT_EQ(shown.renames.size(), 1u);
  EXPECT_EQ(shown.renames[0].first, shown.pins[0].id);
  EXPECT_EQ(shown.renames[0].second, "Inbox");
  EXPECT_FALSE(view.controlFor(PinInlineTitleField::fieldId)) << "the title reads as text again";
}

}  // namespace
}  // namespace zelvora::ui::qt
