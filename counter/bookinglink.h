#pragma once

#include <QString>
#include <functional>

class QWidget;

// How a rental-side form (the availability board) opens one booking in the booking list. The
// bookings forms install it when their commands are registered, so the rental forms need not
// link them: the two form libraries only meet in the counter library below both.
namespace BookingLink {
using Opener = std::function<void(QWidget *parent, const QString &number)>;
void setOpener(Opener opener);
// The installed opener; empty when the bookings forms are not registered.
const Opener &opener();
} // namespace BookingLink
