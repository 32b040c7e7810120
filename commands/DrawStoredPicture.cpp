/*
 * Hands the picture data to a VPictPlayer, after refusing null data or a null port.
 */
#include "commands/DrawStoredPicture.h"

#include "foundation/VPictPlayer.h"

bool DrawStoredPicture(const void* data, uint32_t size, const VRect& destination, imgPort* port)
{
    if (!data || !port)
        return false;
    VPictPlayer player(data, size, destination, port);
    return player.Play();
}
