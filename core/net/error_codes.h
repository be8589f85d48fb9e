#pragma once

namespace engine {
namespace network {
class HttpResponse;
}  // namespace network
}  // namespace engine

using ErrorCode = int;

// Shows the player what a reply's "ERR_CODE" means (a toast or a dialog from the string table),
// sends a spin again when the server asks for it (1503, only with the spin's response), and tells
// the handler whether to go on: true only for 1.
bool handleERR_CODE(ErrorCode code, engine::network::HttpResponse* response = nullptr);

// Offset of the string-table text of a code without a row of its own.
constexpr int kErrorCodeStringOffset = 30000;
