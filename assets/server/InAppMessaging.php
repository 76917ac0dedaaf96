[
  {
    "Id": 1,
    "CampaignName": "TrainsimWelcome",
    "CampaignImage": "/InAppMessaging/Sample.png",
    "Action": "EXTERNAL URL",
    "PrimaryButtonText": "SEE THE ROUTES",
    "PrimaryButtonColor": "#F59E1E",
    "PrimaryButtonTextColor": "#FFFFFF",
    "SecondaryButton": 0,
    "Reward": 0,
    "ExternalUrl": "https://content.example/routes",
    "IapAction": "",
    "OnClick": "",
    "CreatedOn": "2026-12-01",
    "Status": "active",
    "Version": 1,
    "Impression": 0
  }
]
