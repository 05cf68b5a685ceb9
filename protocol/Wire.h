#pragma once
// Everything client and server exchange: records, their JSON mapping and the URLs.

#include "protocol/Account.h"
#include "protocol/Codec.h"
#include "protocol/Friends.h"
#include "protocol/Game.h"
#include "protocol/PubSub.h"
#include "protocol/Routes.h"
#include "protocol/ServerTime.h"
