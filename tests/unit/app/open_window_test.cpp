#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app.h"
#include "config/config.h"
#include "flow/client.h"
#include "i18n/translate_manager.h"
#include "ui/screen_manager.h"

namespace {

/// A client of a chosen kind that is never initialised: the window must not get as far as
/// asking it anything.
class KindClient : public Client {
public:
    explicit KindClient(ClientKind clientKind) : Client(clientKind, L"Test") {}
    bool Prepare() override { return true; }
    void Complete() override {}
};

int calls = 0;

std::shared_ptr<ScreenManager> CountingFactory(const ProductTexts&, IClient&) {
    ++calls;
    return nullptr;
}

} // namespace

// A program links only the flows its clients take: a client whose kind has no flow in the
// program gets no window, and the other kind's flow is never made in its place.
TEST(OpenWindow, WithoutTheFlowOfTheClientsKindBuildsNothing) {
    struct Case {
        const char* name;
        ClientKind kind;
        ScreenManagerFactories managers;
    };
    const Case cases[] = {
        {"uninstall client, no flows", ClientKind::Uninstall, {}},
        {"uninstall client, install flow only",
         ClientKind::Uninstall,
         {.install = CountingFactory}},
        {"install client, uninstall flow only",
         ClientKind::Install,
         {.uninstall = CountingFactory}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls = 0;
        KindClient client(c.kind);
        std::shared_ptr<TranslateManager> translations;
        std::shared_ptr<ScreenManager> screens;
        EXPECT_EQ(OpenWindow(client, ProductTexts{}, c.managers, translations, screens), nullptr);
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(translations);
        EXPECT_FALSE(screens);
    }
}

TEST(ScreenManagerFactories, ChoosesByTheClientsKind) {
    const ScreenManagerFactories managers{.uninstall = CountingFactory, .install = nullptr};
    EXPECT_EQ(managers.For(ClientKind::Uninstall), &CountingFactory);
    EXPECT_EQ(managers.For(ClientKind::Install), nullptr);
}
