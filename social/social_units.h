#pragma once

// Enters the social screens (friends, add friend, send gift, profile and the Facebook-connect
// offers) into the unit factory. Called from registerGameUnits().
void registerSocialUnits();
