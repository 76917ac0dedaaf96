// The menu scene's three prompts: the update prompt (AUSManager), the review prompt
// (IARManager) and the community prompt (PopupManager), each an always-active holder object
// with its manager and a hidden "Panel" the manager shows. Built as scene data under the menu
// canvas; the addresses come from PromptSettings.
//
//   <canvas>/UpdatePrompt/Panel/{AppLogo, AppName, DownloadSize, Description, UpdateNow, CancleNow}
//   <canvas>/ReviewPrompt/Panel/{Heading, Description, Stars/Star0..Star4, UserReview, Send,
//                                ProgressBar, Status}
//   <canvas>/CommunityPrompt/Panel/{Text, JoinCommunity, JoinLater}
#pragma once

namespace engine {
class GameObject;
}

void BuildPrompts(engine::GameObject* menuCanvas);
