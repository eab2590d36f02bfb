#pragma once
// Moves ANC packets between the board's playlists and the stream buffers.
// Its operations are declared with the component itself.

#include "core/Components/IComponent.h"

class IAncPlaylistComponent : public IComponent {};
