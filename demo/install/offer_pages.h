#pragma once

/// Puts the sample's two offer pages into the toolkit's in-memory file system, where the
/// "memory" scheme of the offer screen finds them ("memory:offer-1.html", "memory:offer-2.html").
/// Registers the in-memory file system handler first. Safe to call more than once.
void RegisterOfferPages();
