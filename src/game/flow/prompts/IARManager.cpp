/*
 * Asks the player for a star rating once enough sessions have been counted in PlayerPrefs. Start
 * either counts the session or slides the panel in; SelectStar records the choice and shows or
 * hides the text form; onReviewButtonClick then sends three stars or more to the store page and
 * posts the text of a lower rating to the review server. The stored session count, minimum and
 * reviewed flag decide whether the prompt returns at a later start.
 */
#include "game/flow/prompts/IARManager.h"

#include <climits>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/net/HttpRequest.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/net/NetworkService.h"
#include "game/flow/prompts/PromptSettings.h"
#include "kits/tween/Shortcuts.h"
#include "sdk/android/AddressOpener.h"

using namespace engine;

namespace {
constexpr const char* kFailedHeading = "Oops! Something Went Wrong";
constexpr const char* kFailedText =
    "We couldn\u2019t submit your review due to a connection issue. Please check your internet connection and try "
    "again.";
constexpr const char* kThanksHeading = "Thank You for Your Feedback!";
constexpr const char* kThanksText =
    "We truly appreciate you taking the time to share your thoughts. Your input helps us improve and deliver a "
    "better experience.";
// Together with the count going back to 0, this lets three starts pass (0, 1 and 2 are below 3)
// and the fourth asks again.
constexpr int kLowRatingMinimum = 3;
}  // namespace

void IARManager::Start() {
  currentSession = PlayerPrefs::GetInt(kSessionKey, 0);
  minimumSessions = PlayerPrefs::GetInt(kMinimumKey, 1);
  // With nothing stored, the first start has 0 against a minimum of 1 and just counts; the second
  // asks. A start that asks does not count, so an unanswered prompt comes back next time.
  if (currentSession >= minimumSessions && PlayerPrefs::GetInt(kReviewedKey, 0) != 1) {
    EnablePopup();
    return;
  }
  // A stored count at the top of the range (only reachable by editing the file) stays there.
  if (currentSession < INT_MAX) PlayerPrefs::SetInt(kSessionKey, currentSession + 1);
  PlayerPrefs::Save();
}

void IARManager::EnablePopup() {
  if (!IARObject) return;
  IARObject->SetActive(true);
  Transform* t = IARObject->transform();
  // Placed a full screen height down before the tween starts, so the panel rises into view.
  t->SetLocalPosition({0, -static_cast<float>(Screen::height()), 0});
  tween::MoveY(t, kShownY, 0.3f).SetEase(tween::Ease::OutQuint);
}

// The index counts from 0, so index 2 means three stars. The upper bound is checked only when the
// scene has star images.
void IARManager::SelectStar(int index) {
  if (index < 0 || (!stars.empty() && index >= static_cast<int>(stars.size()))) {
    Debug::LogWarning(Str("[IARManager] no star ", index, " to select"));
    return;
  }
  starIndex = index;
  if (reviewOnStore) reviewOnStore->interactable = true;
  for (int i = 0; i < static_cast<int>(stars.size()); ++i)
    if (stars[i]) stars[i]->color = i <= index ? clickedStar : unClickedStar;
  // The same limit as in onReviewButtonClick; the two must change together, or the form would
  // appear for ratings that go to the store.
  if (index < 2) ShowTextForm();
  else HideTextForm();
}

// A second choice while the first one's steps still run takes over: the older steps are
// stopped before they can show or hide the form out of turn.
void IARManager::ShowTextForm() {
  if (!starsRect) return;
  RectTransform* rect = starsRect.get();
  tween::Kill(static_cast<Transform*>(rect));
  if (userReview) tween::Kill(userReview->transform());
  Ref<IARManager> self(this);
  // The steps are chained through OnComplete: the stars move, shrink to half, then the form grows,
  // 0.4 seconds in all. Each callback tests its references again, since the objects may be gone by
  // then.
  tween::LocalMoveY(rect, 86, 0.1f).OnComplete([self, rect] {
    if (!self || !self->starsRect) return;
    tween::Scale(rect, 0.5f, 0.1f).OnComplete([self] {
      if (!self || !self->userReview) return;
      self->userReview->gameObject()->SetActive(true);
      tween::Scale(self->userReview->transform(), 1.0f, 0.2f);
    });
  });
}

// Undoes ShowTextForm in reverse order: the form shrinks and is switched off, then the stars
// regain their size and move back. Without a form the stars are restored directly.
void IARManager::HideTextForm() {
  if (starsRect) tween::Kill(static_cast<Transform*>(starsRect.get()));
  Ref<IARManager> self(this);
  auto restoreStars = [self] {
    if (!self || !self->starsRect) return;
    RectTransform* rect = self->starsRect.get();
    tween::Scale(rect, 1.0f, 0.1f).OnComplete([self, rect] {
      if (!self || !self->starsRect) return;
      tween::LocalMoveY(rect, 1, 0.1f);
    });
  };
  if (!userReview) {
    restoreStars();
    return;
  }
  Transform* form = userReview->transform();
  tween::Kill(form);
  tween::Scale(form, 0.0f, 0.2f).OnComplete([self, restoreStars] {
    if (self && self->userReview) self->userReview->gameObject()->SetActive(false);
    restoreStars();
  });
}

void IARManager::onReviewButtonClick() {
  if (starIndex >= 2) {
    PlayerPrefs::SetInt(kReviewedKey, 1);
    // Saved at once: the prompt must not come back because the game was killed before exit.
    PlayerPrefs::Save();
    HidePanel();
    android::AddressOpener::Open(PromptSettings::Current().StorePage());
    return;
  }
  // A low rating leaves the reviewed flag unset, so the player is asked again after further
  // sessions.
  PlayerPrefs::SetInt(kSessionKey, 0);
  // The form's steps may still be running from the star just chosen; they must not show the
  // form again over the progress screen.
  if (starsRect) tween::Kill(static_cast<Transform*>(starsRect.get()));
  if (userReview) tween::Kill(userReview->transform());
  for (auto& obj : MainScreen)
    if (obj) obj->SetActive(false);
  if (heading) heading->gameObject()->SetActive(true);
  if (description) description->gameObject()->SetActive(true);
  if (progressBar) progressBar->SetActive(true);
  minimumSessions = kLowRatingMinimum;
  PlayerPrefs::SetInt(kMinimumKey, kLowRatingMinimum);
  PlayerPrefs::Save();
  std::string message = userReview ? userReview->text() : std::string();
  // Without text nothing is posted, not even the rating.
  if (message.empty()) {
    HidePanel();
    return;
  }
  StartRoutine(PostUserReview(PromptSettings::Current().ReviewUrl(), std::move(message), starIndex + 1));
}

// The arguments are taken by value because the routine goes on after its caller has returned.
Routine IARManager::PostUserReview(std::string api, std::string message, int starRating) {
  FormFields form = NetworkService::BuildForm({{"APIKEY", PromptSettings::Current().reviewApiKey},
                                               {"UserReview", std::move(message)},
                                               {"StarRating", std::to_string(starRating)},
                                               {"AppVersion", Application::version()}});
  co_await WaitForSeconds{kPostDelaySeconds};
  auto request = HttpRequest::PostForm(api, form);
  request->timeout = kPostTimeoutSeconds;
  co_await request->Send();
  // Result and error are copied out before the request is released, as the log line below still
  // needs them.
  HttpResult result = request->result();
  std::string error = request->error();
  request.reset();
  if (result != HttpResult::Success) {
    Debug::LogWarning(Str("[IARManager] review post to ", api, " failed: ", ToString(result), " ", error));
    ReviewPosted(kFailedHeading, kFailedText);
    co_return;
  }
  Debug::Log(Str("[IARManager] review of ", starRating, " stars posted"));
  ReviewPosted(kThanksHeading, kThanksText);
}

// Ends both outcomes of the post alike; the slow slide of 2.5 seconds leaves time to read the
// message.
void IARManager::ReviewPosted(const std::string& headingText, const std::string& desc) {
  if (heading) heading->text = headingText;
  if (description) description->text = desc;
  if (status) status->gameObject()->SetActive(true);
  if (IARObject) tween::MoveY(IARObject->transform(), -static_cast<float>(Screen::height()), 2.5f);
}

void IARManager::HidePanel() {
  if (IARObject) IARObject->SetActive(false);
}
