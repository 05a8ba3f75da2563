#pragma once

class InstallerManager;

/// Walks the install window through the whole flow as a user would press its controls: begin
/// ("Custom installation"), settings ("Install"), progress, end ("Continue"), the offers
/// (accepts the first, declines the rest) until the window closes and the product starts. Each
/// step is a control event of the screen shown, one every stepMilliseconds.
void StartAutoplay(InstallerManager& manager, int stepMilliseconds);
