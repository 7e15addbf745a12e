// What ended a transfer, in words a technician can act on: one line for the
// batch commands' standard error and the screen's status line alike.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "link/clone_transfer.h"

namespace lmr {

// device names the port in open failures; model_code is the one the image
// asked for; timeout is the silence that ended a timed-out transfer.
std::string TransferFailureText(const TransferDetail& detail, const std::string& device,
                                std::string_view model_code,
                                std::chrono::milliseconds timeout = kLinkTimeout);

// Why a radio whose identity text begins with another type letter than
// radio_type allows is refused.
std::string RadioTypeRefusedText(std::string_view identity_text, char radio_type);

// "0x050": a radio address as the messages write it.
std::string AddressText(int address);

}  // namespace lmr
