/*
 * Keeps a single opener in a function-local static, empty until setOpener() replaces it.
 */
#include "bookinglink.h"

namespace {

BookingLink::Opener &installed()
{
    static BookingLink::Opener opener;
    return opener;
}

} // namespace

void BookingLink::setOpener(Opener opener) { installed() = std::move(opener); }

const BookingLink::Opener &BookingLink::opener() { return installed(); }
