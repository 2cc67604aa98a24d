<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" name="marks" tilewidth="16" tileheight="16" tilecount="8" columns="4">
 <image source="marks.png" width="64" height="32"/>
 <tile id="0">
  <animation>
   <frame tileid="0" duration="100"/>
   <frame tileid="5" duration="100"/>
   <frame tileid="6" duration="200"/>
  </animation>
 </tile>
</tileset>
