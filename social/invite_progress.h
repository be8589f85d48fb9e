#pragma once

#include <vector>

// The two milestone bars, in percent (0..100).
namespace social {

// Invitations: `total` friends invited against the milestone sizes read (up to five, in id
// order). Each reached milestone is 20; inside a segment the share of its gap. A segment whose
// upper size is not above the lower adds nothing; every row reached gives 100.
float inviteLevelPercent(int total, const std::vector<int>& rows);

// Invite codes: `count` players entered the code, against the milestone sizes. Each reached
// milestone adds 100 / m; inside a segment each further player adds the whole part of that
// divided by the gap, so nothing for a zero gap or one above 20. Below the first milestone the
// previous size is 0.
float getInvitePercent(int count, const std::vector<int>& sizes);

}  // namespace social
