{
  "EventName": "",
  "ImageUrl": ""
}
