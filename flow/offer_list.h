#pragma once

#include <string>

/// The user's answer to an offer page, as the offer list receives it.
enum class OfferAnswer : int {
    First = 0,   ///< the screen asks for its first page
    Accept = 1,  ///< "Accept" pressed
    Decline = 2, ///< "Decline" pressed
    SkipAll = 3, ///< "Skip all" pressed
};

/// The partner offers of an install: the address of each page, one after the other.
class OfferList {
public:
    virtual ~OfferList() = default;
    /// The address of the page to show after answer; empty when there is no further offer.
    virtual std::wstring NextOffer(OfferAnswer answer) = 0;
};
