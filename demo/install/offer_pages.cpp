#include "demo/install/offer_pages.h"

#include <wx/filesys.h>
#include <wx/fs_mem.h>

namespace {

// A partner page as a partner would write it: a text, a link to its site and a mail address.
// The links leave the offer, so they open in the default browser.
const char* const firstOffer = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Olvaren Cleaner</title></head>
<body style="font-family: sans-serif; margin: 32px; color: #37474F">
<h1 style="color: #455A64">Olvaren Cleaner</h1>
<p>Keep your drivers folder tidy: Olvaren Cleaner removes the packages that Windows no longer
uses. Free for personal use.</p>
<p><a id="site" href="https://www.olvaren.example/cleaner">Learn more about Olvaren Cleaner</a></p>
<p><a id="mail" href="mailto:partners@olvaren.example">Write to the partner team</a></p>
</body></html>
)";

const char* const secondOffer = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Olvaren Backup</title></head>
<body style="font-family: sans-serif; margin: 32px; color: #37474F">
<h1 style="color: #455A64">Olvaren Backup</h1>
<p>Save a copy of every driver before it is updated, and roll back with one click.</p>
<p><a id="site" href="https://www.olvaren.example/backup">Learn more about Olvaren Backup</a></p>
</body></html>
)";

} // namespace

void RegisterOfferPages() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    wxFileSystem::AddHandler(new wxMemoryFSHandler);
    wxMemoryFSHandler::AddFileWithMimeType("offer-1.html", firstOffer, "text/html");
    wxMemoryFSHandler::AddFileWithMimeType("offer-2.html", secondOffer, "text/html");
}
